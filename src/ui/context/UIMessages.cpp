/*
 * Loads a string resource through a stack buffer of 256 units, terminator included, and gives an
 * empty string when nothing loads.
 */
#include "ui/context/UIMessages.h"

#include "platform/modules/ResourceStrings.h"

namespace ui {

namespace {
constexpr int kLongestString = 256;
}

OLWString LoadUIString(HINSTANCE module, uint16_t id) {
  char16_t buffer[kLongestString] = {};
  const int length = LoadStringW(module, id, buffer, kLongestString);
  return length > 0 ? OLWString(buffer, static_cast<uint32_t>(length)) : OLWString();
}

}  // namespace ui
