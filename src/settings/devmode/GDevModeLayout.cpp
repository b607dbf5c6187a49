/*
 * Reads and writes little-endian numbers in byte spans and bounds a caller's DEVMODE by the sizes
 * it declares. A record goes through a size clamp, a copy into a zeroed struct and a table of
 * field ends, which strips dmFields of flags whose fields were not copied whole. The private bytes
 * are handed out as a view that the number readers can work on.
 */
#include "settings/devmode/GDevModeLayout.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct FieldEnd {
  DWORD flag;
  // Offset one past the field's last byte from the start of the DEVMODE, directly comparable with
  // a record size.
  size_t end;
};

template <class Field>
constexpr size_t EndOf(size_t offset) {
  return offset + sizeof(Field);
}

// Where each flagged field ends; a flag whose field ends past dmSize is not believed.
constexpr std::array<FieldEnd, 27> kFieldEnds{{
    {DM_ORIENTATION, EndOf<SHORT>(offsetof(DEVMODEW, dmOrientation))},
    {DM_PAPERSIZE, EndOf<SHORT>(offsetof(DEVMODEW, dmPaperSize))},
    {DM_PAPERLENGTH, EndOf<SHORT>(offsetof(DEVMODEW, dmPaperLength))},
    {DM_PAPERWIDTH, EndOf<SHORT>(offsetof(DEVMODEW, dmPaperWidth))},
    {DM_SCALE, EndOf<SHORT>(offsetof(DEVMODEW, dmScale))},
    {DM_NUP, EndOf<DWORD>(offsetof(DEVMODEW, dmNup))},
    {DM_COPIES, EndOf<SHORT>(offsetof(DEVMODEW, dmCopies))},
    {DM_DEFAULTSOURCE, EndOf<SHORT>(offsetof(DEVMODEW, dmDefaultSource))},
    {DM_PRINTQUALITY, EndOf<SHORT>(offsetof(DEVMODEW, dmPrintQuality))},
    {DM_COLOR, EndOf<SHORT>(offsetof(DEVMODEW, dmColor))},
    {DM_DUPLEX, EndOf<SHORT>(offsetof(DEVMODEW, dmDuplex))},
    {DM_YRESOLUTION, EndOf<SHORT>(offsetof(DEVMODEW, dmYResolution))},
    {DM_TTOPTION, EndOf<SHORT>(offsetof(DEVMODEW, dmTTOption))},
    {DM_COLLATE, EndOf<SHORT>(offsetof(DEVMODEW, dmCollate))},
    {DM_FORMNAME, offsetof(DEVMODEW, dmFormName) + sizeof(DEVMODEW::dmFormName)},
    {DM_LOGPIXELS, EndOf<WORD>(offsetof(DEVMODEW, dmLogPixels))},
    {DM_BITSPERPEL, EndOf<DWORD>(offsetof(DEVMODEW, dmBitsPerPel))},
    {DM_PELSWIDTH, EndOf<DWORD>(offsetof(DEVMODEW, dmPelsWidth))},
    {DM_PELSHEIGHT, EndOf<DWORD>(offsetof(DEVMODEW, dmPelsHeight))},
    {DM_DISPLAYFLAGS, EndOf<DWORD>(offsetof(DEVMODEW, dmDisplayFlags))},
    {DM_DISPLAYFREQUENCY, EndOf<DWORD>(offsetof(DEVMODEW, dmDisplayFrequency))},
    {DM_ICMMETHOD, EndOf<DWORD>(offsetof(DEVMODEW, dmICMMethod))},
    {DM_ICMINTENT, EndOf<DWORD>(offsetof(DEVMODEW, dmICMIntent))},
    {DM_MEDIATYPE, EndOf<DWORD>(offsetof(DEVMODEW, dmMediaType))},
    {DM_DITHERTYPE, EndOf<DWORD>(offsetof(DEVMODEW, dmDitherType))},
    {DM_PANNINGWIDTH, EndOf<DWORD>(offsetof(DEVMODEW, dmPanningWidth))},
    {DM_PANNINGHEIGHT, EndOf<DWORD>(offsetof(DEVMODEW, dmPanningHeight))},
}};

}  // namespace

// No bounds are checked here: at + 1 must lie inside the span, and at + 3 for the 32-bit forms.
uint16_t GDevModeLayout::U16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t GDevModeLayout::U32(std::span<const uint8_t> bytes, size_t at) {
  return U16(bytes, at) | (uint32_t{U16(bytes, at + 2)} << 16);
}

void GDevModeLayout::PutU16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void GDevModeLayout::PutU32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  PutU16(bytes, at, static_cast<uint16_t>(value));
  PutU16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

DEVMODEW GDevModeLayout::ReadablePublicPart(const DEVMODEW& devMode) {
  // The upper bound keeps the memcpy inside the local copy: a dmSize of 300 still copies 220
  // bytes.
  const size_t readable = std::clamp<size_t>(devMode.dmSize, kHeaderBytes, kPublicSize);
  DEVMODEW copy{};
  std::memcpy(&copy, &devMode, readable);
  // A dmSize that ends inside dmFields would leave half a mask, so no field counts as present.
  if (readable < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) copy.dmFields = 0;
  for (const FieldEnd& field : kFieldEnds) {
    // A field ending exactly at the limit stays: with 80 readable bytes dmPaperSize (end 80) keeps
    // its flag, dmPaperLength (end 82) loses it.
    if (field.end > readable) copy.dmFields &= ~field.flag;
  }
  return copy;
}

// The view borrows the record's memory, so dmSize + dmDriverExtra bytes must exist behind the
// pointer while it is in use.
std::span<const uint8_t> GDevModeLayout::PrivatePart(const DEVMODEW& devMode) {
  return {reinterpret_cast<const uint8_t*>(&devMode) + devMode.dmSize, devMode.dmDriverExtra};
}
