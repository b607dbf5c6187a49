/*
 * Turns the preview's colours into what the chosen print modes would show. Fixed colours go
 * through Apply, which inverts first and lightens second, while watermark text takes its own path:
 * two string ids are looked up as a shade and a hue, mixed, and then lightened in economy mode.
 * The negative setting has no part in that second path. Nothing here changes state, so the calls
 * may come in any order.
 */
#include "ui/controls/preview/PreviewColours.h"

#include <utility>

namespace {

constexpr std::pair<uint16_t, int> kWatermarkShades[] = {{11089, 255}, {11091, 192}, {11092, 160}, {11093, 128},
                                                         {11094, 96},  {11095, 64},  {11096, 32},  {11097, 0}};
constexpr int kVeryLightShade = 224;
// The lightest shade is drawn a little darker, so that it still shows on the white page.
constexpr int kLightestDrawn = 232;

enum class Hue { kRed, kYellow, kGreen, kCyan, kBlue, kMagenta, kGrey };
constexpr std::pair<uint16_t, Hue> kWatermarkHues[] = {{11083, Hue::kRed},  {11084, Hue::kYellow},
                                                       {11085, Hue::kGreen}, {11086, Hue::kCyan},
                                                       {11087, Hue::kBlue},  {11088, Hue::kMagenta}};

int ShadeOf(uint16_t stringId) {
  for (const auto& [id, level] : kWatermarkShades) {
    if (id == stringId) return level;
  }
  // An id missing from the table is drawn at 224 instead of being refused, just as HueOf falls
  // back to grey.
  return kVeryLightShade;
}

Hue HueOf(uint16_t stringId) {
  for (const auto& [id, hue] : kWatermarkHues) {
    if (id == stringId) return hue;
  }
  return Hue::kGrey;
}

// The shade d mixed into the hue: full components stay, the others take d.
COLORREF Mix(Hue hue, int d) {
  switch (hue) {
    case Hue::kRed: return RGB(255, d, d);
    case Hue::kYellow: return RGB(255, 255, d);
    case Hue::kGreen: return RGB(d, 255, d);
    case Hue::kCyan: return RGB(d, 255, 255);
    case Hue::kBlue: return RGB(d, d, 255);
    case Hue::kMagenta: return RGB(255, d, 255);
    case Hue::kGrey: break;
  }
  return RGB(d, d, d);
}

}  // namespace

// The division truncates towards zero and the mask wraps the negative result into a byte: 128
// gives -127 / 2 = -63, then -64, which is 192.
int PreviewColours::Lighten(int component) { return ((component - 255) / 2 - 1) & 0xFF; }

COLORREF PreviewColours::Apply(COLORREF colour) const {
  int red = GetRValue(colour);
  int green = GetGValue(colour);
  int blue = GetBValue(colour);
  if (negative_) {
    red = 255 - red;
    green = 255 - green;
    blue = 255 - blue;
  }
  // Lightening has to follow the inversion: black in a negative becomes 255 and stays 255, whereas
  // the other order would give 128 and then 127.
  if (economy_) {
    red = Lighten(red);
    green = Lighten(green);
    blue = Lighten(blue);
  }
  return RGB(red, green, blue);
}

COLORREF PreviewColours::Watermark(uint16_t shadeStringId, uint16_t colorStringId) const {
  int shade = ShadeOf(shadeStringId);
  if (shade == 255) shade = kLightestDrawn;
  const COLORREF colour = Mix(grey_ ? Hue::kGrey : HueOf(colorStringId), shade);
  if (!economy_) return colour;
  return RGB(Lighten(GetRValue(colour)), Lighten(GetGValue(colour)), Lighten(GetBValue(colour)));
}
