#include "writers/pclxl/XLVendorUnique.h"

#include <array>

#include "writers/pclxl/XLTables.h"

using namespace xl;

namespace {

constexpr uint32_t kExtensionValue = 0x6B7A2002;
constexpr uint32_t kExtensionPair = 0x6B7A2001;
constexpr uint32_t kExtensionWord = 0x6B7A1001;
constexpr uint32_t kExtensionWord2 = 0x6B7A1002;
constexpr uint32_t kExtensionData = 0x6B7A1003;

struct TableEntry {
  uint32_t code;
  uint8_t level;
};

constexpr std::array<TableEntry, kXLVendorTableSize> kTable{{
    {0x6B7A301B, 5}, {0x6B7A301C, 5}, {0x6B7A301D, 5}, {0x6B7A301E, 5}, {0x6B7A3001, 4}, {0x6B7A3002, 4},
    {0x6B7A3003, 4}, {0x6B7A3004, 4}, {0x6B7A3005, 4}, {0x6B7A3006, 4}, {0x6B7A3007, 4}, {0x6B7A3008, 4},
    {0x6B7A3009, 3}, {0x6B7A300A, 2}, {0x6B7A300B, 3}, {0x6B7A300C, 1}, {0x6B7A300D, 2}, {0x6B7A300E, 1},
    {0x6B7A300F, 1}, {0x6B7A3010, 3}, {0x6B7A3011, 3}, {0x6B7A3012, 3}, {0x6B7A3013, 3}, {0x6B7A3014, 3},
    {0x6B7A3015, 3}, {0x6B7A3016, 3}, {0x6B7A3017, 3}, {0x6B7A3018, 3}, {0x6B7A3019, 3}, {0x6B7A301A, 5},
}};

template <class T>
void A(XLStream* s, T value, uint8_t id) {
  XLWriteScalar(s, value);
  XLWriteAttribute(s, id);
}

void Extension(XLStream* s, uint32_t code) { A(s, code, kVUExtension); }

void Word(XLStream* s, uint32_t code, uint8_t a, uint16_t b) {
  Extension(s, code);
  A(s, a, kVUAttribute1);
  A(s, b, kVUAttribute2);
  XLWriteOperator(s, kVendorUnique);
}

}  // namespace

void XLVendorUnique(XLStream* s, uint8_t value) {
  Extension(s, kExtensionValue);
  A(s, value, kVUAttribute1);
  XLWriteOperator(s, kVendorUnique);
}

void XLVendorUniquePair(XLStream* s, uint8_t a, uint8_t b) {
  Extension(s, kExtensionPair);
  A(s, a, kVUAttribute1);
  A(s, b, kVUAttribute2);
  XLWriteOperator(s, kVendorUnique);
}

void XLVendorUniqueWord(XLStream* s, uint8_t a, uint16_t b) { Word(s, kExtensionWord, a, b); }
void XLVendorUniqueWord2(XLStream* s, uint8_t a, uint16_t b) { Word(s, kExtensionWord2, a, b); }

void XLVendorUniqueData(XLStream* s, uint8_t a, uint16_t b, const uint8_t* data, uint32_t length) {
  Extension(s, kExtensionData);
  A(s, a, kVUAttribute2);
  A(s, b, kVUAttribute1);
  A(s, length, kVUDataLength);
  XLWriteOperator(s, kVendorUnique);
  XLWriteBytes(s, data, length);
}

void XLVendorUniqueByTable(XLStream* s, uint32_t index, const XLVendorValues& v) {
  if (index >= kTable.size()) {
    XLRecordError(s, kXLValueOutOfRange);
    return;
  }
  const TableEntry entry = kTable[index];
  Extension(s, entry.code);
  if (entry.level < 5) A(s, v.e, kVUAttribute5);
  if (entry.level < 4) {
    A(s, v.d, kVUAttribute4);
    A(s, v.c, kVUAttribute3);
    A(s, v.b, kVUAttribute2);
    A(s, v.a, kVUAttribute1);
  }
  if (entry.level < 3) A(s, v.f, kVUAttribute6);
  if (entry.level <= 1) {
    A(s, v.h, kVUAttribute8);
    A(s, v.g, kVUAttribute7);
  }
  if (entry.level == 2) A(s, v.l, kVUAttribute9);
  XLWriteOperator(s, kVendorUnique);
}
