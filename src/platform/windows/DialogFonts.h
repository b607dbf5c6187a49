#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/gdi/GdiTypes.h"
#include "platform/windows/DialogTemplate.h"

namespace plat {

// The fonts that dialog templates name (a world area): one font object per typeface,
// size, weight, italic flag and character set, made on first use and kept for the
// world's life, as the dialog manager hands the same font to every dialog of a template
// and to each of its controls (WM_SETFONT). Sizes are points at 96 pixels per inch.
class DialogFonts {
 public:
  // The template's font; null when the template names none or it cannot be made.
  [[nodiscard]] HFONT FontOf(const DialogTemplate& dialog);

 private:
  using Key = std::tuple<std::u16string, WORD, WORD, uint8_t, uint8_t>;
  std::map<Key, HFONT> fonts_;
};

}  // namespace plat
