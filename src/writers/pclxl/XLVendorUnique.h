#pragma once

#include <cstdint>

#include "writers/pclxl/XLStream.h"

// The vendor-unique forms of the VendorUnique operator. Each extension code carries the
// letters "kz" in its two high bytes.

// VUExtension 0x6B7A2002, vendor attribute 1 = value.
void XLVendorUnique(XLStream* s, uint8_t value);
// VUExtension 0x6B7A2001, vendor attributes 1 = a, 2 = b.
void XLVendorUniquePair(XLStream* s, uint8_t a, uint8_t b);
// VUExtension 0x6B7A1001 (Word) or 0x6B7A1002 (Word2), attribute 1 = a, attribute 2 = b (u16).
void XLVendorUniqueWord(XLStream* s, uint8_t a, uint16_t b);
void XLVendorUniqueWord2(XLStream* s, uint8_t a, uint16_t b);
// VUExtension 0x6B7A1003, attribute 2 = a, attribute 1 = b (u16), VUDataLength, the
// operator, then the data raw.
void XLVendorUniqueData(XLStream* s, uint8_t a, uint16_t b, const uint8_t* data, uint32_t length);

// The values of a table-driven vendor command; which of them go out depends on the level
// of the table entry.
struct XLVendorValues {
  uint16_t a = 0;
  uint16_t b = 0;
  uint16_t c = 0;
  uint16_t d = 0;
  uint32_t e = 0;
  uint8_t f = 0;
  float g = 0;
  float h = 0;
  uint16_t l = 0;
};
constexpr uint32_t kXLVendorTableSize = 30;
// The command of table entry index; an index not below kXLVendorTableSize records
// kXLValueOutOfRange and writes nothing.
void XLVendorUniqueByTable(XLStream* s, uint32_t index, const XLVendorValues& values);
