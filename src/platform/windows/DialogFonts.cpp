/*
 * Turns a dialog template's font description into a GDI font and keeps it by its properties, so
 * equal descriptions share one handle.
 */
#include "platform/windows/DialogFonts.h"

#include <algorithm>

#include "platform/gdi/Gdi32.h"

namespace plat {

namespace {

constexpr LONG kPixelsPerInch = 96;
constexpr LONG kPointsPerInch = 72;

}  // namespace

HFONT DialogFonts::FontOf(const DialogTemplate& dialog) {
  if (!dialog.hasFont) return nullptr;
  const Key key{dialog.typeface, dialog.pointSize, dialog.weight, dialog.italic, dialog.charset};
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // Adding half the divisor rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11,
  // stored as -11.
  LOGFONTW font{};
  // A negative height asks for the character height, as a point size means.
  font.lfHeight = -((LONG{dialog.pointSize} * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch);
  font.lfWeight = dialog.weight;
  font.lfItalic = dialog.italic;
  font.lfCharSet = dialog.charset;
  // A longer name is cut, leaving the zeroed last character as terminator.
  const size_t length = std::min<size_t>(dialog.typeface.size(), LF_FACESIZE - 1);
  std::copy_n(dialog.typeface.begin(), length, font.lfFaceName);
  const HFONT made = CreateFontIndirectW(&font);
  // Failures are not kept, so a later call tries again.
  if (made != nullptr) fonts_.emplace(key, made);
  return made;
}

}  // namespace plat
