#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/windows/WindowTypes.h"

namespace plat {

// A dialog template read from its resource bytes: the classic layout (DLGTEMPLATE
// with DLGITEMTEMPLATE items) or the extended one (DLGTEMPLATEEX, marked by version 1
// and signature 0xFFFF). All fields are little-endian; every item starts on a 4-byte
// boundary from the template's start.
struct DialogTemplate {
  // A menu, class or title given either by ordinal (0xFFFF then the number) or by a
  // zero-terminated UTF-16 name; neither for a single 0 word.
  struct NameOrOrdinal {
    std::optional<WORD> ordinal;
    std::u16string name;
    bool IsEmpty() const { return !ordinal && name.empty(); }
    bool operator==(const NameOrOrdinal&) const = default;
  };

  struct Item {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;
    DWORD id = 0;
    NameOrOrdinal windowClass;
    NameOrOrdinal title;
    std::vector<uint8_t> creationData;
    bool operator==(const Item&) const = default;
  };

  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  int16_t x = 0;
  int16_t y = 0;
  int16_t cx = 0;
  int16_t cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::u16string title;
  // Present when the style has DS_SETFONT; weight, italic and charset only in the
  // extended layout.
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = 0;
  uint8_t italic = 0;
  uint8_t charset = 0;
  std::u16string typeface;
  std::vector<Item> items;

  bool operator==(const DialogTemplate&) const = default;

  // Reads a template from exactly these bytes; empty when they are cut short, a text
  // has no terminator inside them, or the item count promises more items than the
  // bytes can hold. Nothing outside the span is read.
  [[nodiscard]] static std::optional<DialogTemplate> Parse(std::span<const uint8_t> bytes);

  // The class name of a predefined control ordinal (0x80 Button ... 0x85 ComboBox);
  // empty for any other ordinal.
  static std::u16string ClassOfOrdinal(WORD ordinal);
};

}  // namespace plat
