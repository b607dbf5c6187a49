/*
 * Writes vendor extension commands to a PCL XL stream, each one a run of scalar attributes that
 * starts with the extension code and is closed by the VendorUnique operator. The fixed commands
 * name their own code, while the table-driven one looks up a code and a level by index and lets
 * the level pick the values that go out. The functions keep no state of their own between calls,
 * so the order of calls is the order in the stream.
 */
#include "writers/pclxl/XLVendorUnique.h"

#include <array>

#include "writers/pclxl/XLTables.h"

namespace {

constexpr uint32_t kExtensionValue = 0x6B7A2002;
constexpr uint32_t kExtensionPair = 0x6B7A2001;
constexpr uint32_t kExtensionWord = 0x6B7A1001;
constexpr uint32_t kExtensionWord2 = 0x6B7A1002;
constexpr uint32_t kExtensionData = 0x6B7A1003;

// The level picks the attributes: 5 sends none, 4 only attribute 5, 3 adds 4 down to 1, 2 adds 6
// and 9, and 1 adds 6, 8 and 7.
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

void Extension(XLStream* s, uint32_t code) { XLWriteScalarAttribute(s, code, xl::kVUExtension); }

void Word(XLStream* s, uint32_t code, uint8_t a, uint16_t b) {
  Extension(s, code);
  XLWriteScalarAttribute(s, a, xl::kVUAttribute1);
  XLWriteScalarAttribute(s, b, xl::kVUAttribute2);
  XLWriteOperator(s, xl::kVendorUnique);
}

}  // namespace

void XLVendorUnique(XLStream* s, uint8_t value) {
  Extension(s, kExtensionValue);
  XLWriteScalarAttribute(s, value, xl::kVUAttribute1);
  XLWriteOperator(s, xl::kVendorUnique);
}

void XLVendorUniquePair(XLStream* s, uint8_t a, uint8_t b) {
  Extension(s, kExtensionPair);
  XLWriteScalarAttribute(s, a, xl::kVUAttribute1);
  XLWriteScalarAttribute(s, b, xl::kVUAttribute2);
  XLWriteOperator(s, xl::kVendorUnique);
}

void XLVendorUniqueWord(XLStream* s, uint8_t a, uint16_t b) { Word(s, kExtensionWord, a, b); }
void XLVendorUniqueWord2(XLStream* s, uint8_t a, uint16_t b) { Word(s, kExtensionWord2, a, b); }

void XLVendorUniqueData(XLStream* s, uint8_t a, uint16_t b, const uint8_t* data, uint32_t length) {
  Extension(s, kExtensionData);
  // Here a goes under attribute 2 and b under attribute 1, the reverse of Word().
  XLWriteScalarAttribute(s, a, xl::kVUAttribute2);
  XLWriteScalarAttribute(s, b, xl::kVUAttribute1);
  XLWriteScalarAttribute(s, length, xl::kVUDataLength);
  XLWriteOperator(s, xl::kVendorUnique);
  // The raw bytes follow the operator, so the length declared above must be the count written
  // here.
  XLWriteBytes(s, data, length);
}

void XLVendorUniqueByTable(XLStream* s, uint32_t index, const XLVendorValues& v) {
  // Checked before the first attribute, so a bad index leaves no half-written command in the
  // stream.
  if (index >= kTable.size()) {
    XLRecordError(s, kXLValueOutOfRange);
    return;
  }
  const TableEntry entry = kTable[index];
  Extension(s, entry.code);
  if (entry.level < 5) XLWriteScalarAttribute(s, v.e, xl::kVUAttribute5);
  if (entry.level < 4) {
    XLWriteScalarAttribute(s, v.d, xl::kVUAttribute4);
    XLWriteScalarAttribute(s, v.c, xl::kVUAttribute3);
    XLWriteScalarAttribute(s, v.b, xl::kVUAttribute2);
    XLWriteScalarAttribute(s, v.a, xl::kVUAttribute1);
  }
  if (entry.level < 3) XLWriteScalarAttribute(s, v.f, xl::kVUAttribute6);
  // Levels 1 and 2 differ in their tail: index 15 (level 1) ends with attributes 6, 8, 7, index 13
  // (level 2) with 6, 9.
  if (entry.level <= 1) {
    XLWriteScalarAttribute(s, v.h, xl::kVUAttribute8);
    XLWriteScalarAttribute(s, v.g, xl::kVUAttribute7);
  }
  if (entry.level == 2) XLWriteScalarAttribute(s, v.l, xl::kVUAttribute9);
  XLWriteOperator(s, xl::kVendorUnique);
}
