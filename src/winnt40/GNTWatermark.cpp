/*
 * Turns a stored watermark record into text painted across the middle of a page. Prepare runs once
 * per document: it settles the page mode and the text-as-black switch, then has Load translate the
 * stored attributes into a drawing record that lasts from page to page. Draw runs for each page,
 * checks the mode and wraps Render in a saved device context. Render works out font height, angle
 * and position from that page's context, because they depend on its resolution and size. Until
 * Prepare has found a watermark the mode stays at none and Draw paints nothing.
 */
#include "winnt40/GNTWatermark.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "model/values/TextConversion.h"
#include "ol/strings/OLCString.h"
#include "platform/gdi/Gdi32.h"
#include "platform/system/SystemInfo.h"
#include "winnt40/GNTDriver.h"

namespace {

constexpr int32_t kLightestShade = 255;
constexpr int32_t kLightestDrawnLevel = 232;
constexpr int32_t kFullComponent = 255;
constexpr LONG kBoldWeight = 700;
constexpr int kPointsPerInch = 72;
constexpr int kRightAngle = 90;
constexpr int kFullTurn = 360;

// Style bits of a watermark record.
constexpr int32_t kBold = 0x1;
constexpr int32_t kItalic = 0x2;
constexpr int32_t kUnderline = 0x4;
constexpr int32_t kStrikeOut = 0x8;

// Angle modes.
constexpr int32_t kHorizontal = 0;
constexpr int32_t kDiagonal = 1;
constexpr int32_t kVertical = 2;
constexpr int32_t kTopDiagonal = 3;
constexpr int32_t kCustom = 4;

// Stored values are 16 bits wide and keep their sign, so a negative offset stays negative. The
// fallback is narrowed too and must fit the same range.
int32_t ValueOr(MPersistentObject* record, int32_t id, int32_t fallback) {
  return AttributeAccess::Value(record, id).value_or(static_cast<int16_t>(fallback));
}

// A fresh drawing record's font: TrueType output, the default character set.
LOGFONTW InitialFont() {
  LOGFONTW font{};
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  return font;
}

void CopyFaceName(const OLWString& face, LOGFONTW& font) {
  // The face name field holds LF_FACESIZE (32) characters including the terminator, so a longer
  // name is cut to its first 31.
  const uint32_t length = std::min<uint32_t>(face.Length(), LF_FACESIZE - 1);
  std::copy_n(face.Data(), length, font.lfFaceName);
  font.lfFaceName[length] = 0;
}

OLWString WideOf(MPersistentObject* record, int32_t id) {
  OLWString wide;
  // A missing attribute leaves the text empty.
  if (const OLCString* narrow = AttributeAccess::String(record, id)) (void)NarrowToWide(*narrow, wide);
  return wide;
}

// The escapement in degrees of the angle mode on a page of the given size in dots.
int32_t EscapementDegrees(int32_t angleMode, int32_t customAngle, int width, int height) {
  switch (angleMode) {
    case kVertical:
      return kRightAngle;
    case kCustom:
      return customAngle;
    case kDiagonal:
    case kTopDiagonal: {
      // An empty page has no diagonal, and a zero width would make the ratio below meaningless.
      if (width <= 0 || height <= 0) return 0;
      // The angle of the page's own diagonal. On 4800 by 6600 dots the ratio is 1.375, about 53.97
      // degrees, cut to 53; the top diagonal is -53.97 + 360 = 306.03, cut to 306.
      double angle = std::atan2(static_cast<double>(height) / width, 1.0);
      if (angleMode == kTopDiagonal) angle = -angle;
      double degrees = angle * 180.0 / std::numbers::pi;
      if (degrees < 0) degrees += kFullTurn;
      return static_cast<int32_t>(degrees);
    }
    case kHorizontal:
    default:
      return 0;
  }
}

// The 12-byte record of the colour escape, little-endian.
std::array<char, 12> ColorRecord(uint32_t state, COLORREF color) {
  std::array<char, 12> bytes{};
  const uint32_t fields[] = {GNTWatermark::kColorMarker, state, color};
  for (size_t field = 0; field < 3; ++field) {
    // Shifting out the low byte first fixes the layout whatever the machine's byte order: state 1
    // fills bytes 4 to 7 as 01 00 00 00.
    for (size_t at = 0; at < 4; ++at) bytes[field * 4 + at] = static_cast<char>((fields[field] >> (8 * at)) & 0xFF);
  }
  return bytes;
}

// State 1 goes out before the text and state 0 after it, with the same colour. The answer is
// ignored, so a device that does not know the escape still gets the text.
void SendColorEscape(HDC dc, uint32_t state, COLORREF color) {
  const std::array<char, 12> record = ColorRecord(state, color);
  (void)ExtEscape(dc, GNTWatermark::kColorEscape, static_cast<int>(record.size()), record.data(), 0, nullptr);
}

}  // namespace

GNTWatermark::GNTWatermark() = default;
GNTWatermark::~GNTWatermark() = default;

int32_t GNTWatermark::Prepare(MPersistentObject* settings) {
  // Reset first, so that an early return cannot leave the previous document's mode in force.
  mode_ = kNoWatermark;
  MPersistentObject* options = settings == nullptr ? nullptr : settings->FindById(attr::kDocumentOptions);
  MPersistentObject* selected = options == nullptr ? nullptr : options->FindById(attr::kSelectedWatermark);
  if (selected == nullptr) return 1;
  const std::optional<int16_t> pages = AttributeAccess::Value(selected, attr::kWMFirstPageOnly);
  // A missing value equals neither 0 nor 1 and leaves the mode at none.
  if (pages == 0) mode_ = kEveryPage;
  if (pages == 1) mode_ = kFirstPageOnly;
  // Must be set before Load, whose colour calculation reads it.
  textAsBlack_ = AttributeAccess::Value(options, attr::kTextAsBlack) == 1 ? 1 : 0;
  const OLCString* name = AttributeAccess::String(selected, attr::kSelectedWatermarkName);
  // The flag has to be present and 0: a missing one also compares as different from 0 and switches
  // the watermark off.
  if (AttributeAccess::Value(selected, attr::kSelectedWatermarkFlag) != 0 || name == nullptr || name->Length() == 0) {
    mode_ = kNoWatermark;
    return 1;
  }
  MPersistentObject* driverData = settings->FindById(attr::kDriverData);
  MPersistentObject* pool = driverData == nullptr ? nullptr : driverData->FindById(attr::kWatermarkPool);
  if (MPersistentObject* record = GNTDriver::FindWatermarkByName(*name, pool)) {
    (void)Load(*record);
  } else {
    mode_ = kNoWatermark;
  }
  return 1;
}

int32_t GNTWatermark::Load(MPersistentObject& record) {
  if (!record_) record_ = std::make_unique<WatermarkDrawingRecord>();
  // Every field comes from this record: what another watermark left is not kept.
  WatermarkDrawingRecord& drawing = *record_ = WatermarkDrawingRecord{};
  drawing.font = InitialFont();
  drawing.text = WideOf(&record, attr::kWatermarkText);
  drawing.length = drawing.text.Length();
  CopyFaceName(WideOf(&record, attr::kWMFont), drawing.font);
  drawing.font.lfCharSet = static_cast<BYTE>(ValueOr(&record, attr::kWMFontCharSet, DEFAULT_CHARSET));
  const int32_t style = ValueOr(&record, attr::kWMFontStyle, 0);
  // Weight 0 leaves the choice to GDI, as does a width of 0 below.
  drawing.font.lfWeight = (style & kBold) != 0 ? kBoldWeight : 0;
  drawing.font.lfItalic = (style & kItalic) != 0 ? 1 : 0;
  drawing.font.lfUnderline = (style & kUnderline) != 0 ? 1 : 0;
  drawing.font.lfStrikeOut = (style & kStrikeOut) != 0 ? 1 : 0;
  drawing.font.lfWidth = ValueOr(&record, attr::kWMFontWidth, 0);
  // Kept in points; Render converts it once the device's resolution is known.
  drawing.size = ValueOr(&record, attr::kWMFontSize, 0);
  drawing.offsetX = ValueOr(&record, attr::kWMOffsetX, 0);
  drawing.offsetY = ValueOr(&record, attr::kWMOffsetY, 0);
  drawing.shade = ValueOr(&record, attr::kWMShadeLevel, 0);
  int32_t red = ValueOr(&record, attr::kWMColorRed, 0);
  int32_t green = ValueOr(&record, attr::kWMColorGreen, 0);
  int32_t blue = ValueOr(&record, attr::kWMColorBlue, 0);
  ColorComponents(drawing.shade, red, green, blue);
  drawing.color = RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
  drawing.angleMode = ValueOr(&record, attr::kWMFontEscapement, 0);
  drawing.customAngle = ValueOr(&record, attr::kWMCustomAngle, 0);
  return 1;
}

void GNTWatermark::ColorComponents(int32_t shade, int32_t& red, int32_t& green, int32_t& blue) const {
  // A stored shade outside 0..255 would wrap in the colour's bytes.
  const int32_t clamped = std::clamp(shade, 0, kLightestShade);
  // Without this swap a gray text at shade 255 would come out pure white.
  const int32_t level = clamped == kLightestShade ? kLightestDrawnLevel : clamped;
  if (textAsBlack_ == 1) {
    red = green = blue = level;
    return;
  }
  // Noted before the assignments below, which overwrite the same variables.
  const bool hasRed = red != 0;
  const bool hasGreen = green != 0;
  const bool hasBlue = blue != 0;
  // None or all three of the components: gray.
  const bool gray = hasRed == hasGreen && hasGreen == hasBlue;
  // At shade 100, (200, 0, 0) becomes (255, 100, 100), while (10, 20, 30) has all three components
  // and becomes (100, 100, 100).
  red = !gray && hasRed ? kFullComponent : level;
  green = !gray && hasGreen ? kFullComponent : level;
  blue = !gray && hasBlue ? kFullComponent : level;
}

int32_t GNTWatermark::Draw(HDC dc, int32_t pageCounter) {
  const bool wanted = mode_ == kEveryPage || (mode_ == kFirstPageOnly && pageCounter == 1);
  if (!wanted) return 1;
  const int saved = SaveDC(dc);
  // Without a saved state the changes below could not be undone, so the page goes without its
  // watermark.
  if (saved == 0) return 1;
  (void)SetGraphicsMode(dc, GM_COMPATIBLE);
  (void)SetViewportOrgEx(dc, 0, 0, nullptr);
  (void)SetWindowOrgEx(dc, 0, 0, nullptr);
  (void)SetTextAlign(dc, 0);
  // Render's position assumes origins at zero and text placed by its top left corner; the
  // application's own settings would shift the text. The answer is held until the context is
  // restored.
  const int32_t result = Render(dc);
  (void)RestoreDC(dc, saved);
  return result;
}

int32_t GNTWatermark::Render(HDC dc) {
  if (!record_) return 0;
  WatermarkDrawingRecord& drawing = *record_;
  const int width = GetDeviceCaps(dc, HORZRES);
  const int height = GetDeviceCaps(dc, VERTRES);
  const int32_t degrees = EscapementDegrees(drawing.angleMode, drawing.customAngle, width, height);
  // GDI counts in tenths of a degree, so 53 becomes 530. Both fields get the same angle, as the
  // compatible graphics mode expects.
  drawing.font.lfEscapement = drawing.font.lfOrientation = degrees * 10;
  // A negative height asks for the character height rather than the cell height: 48 points at 600
  // dots per inch give -(48 * 600 / 72) = -400.
  drawing.font.lfHeight = -MulDiv(drawing.size, GetDeviceCaps(dc, LOGPIXELSY), kPointsPerInch);
  HFONT font = CreateFontIndirectW(&drawing.font);
  // Nothing in the context has been changed yet at this point.
  if (font == nullptr) return 0;

  const int oldExtra = GetTextCharacterExtra(dc);
  const int oldMapMode = GetMapMode(dc);
  const COLORREF oldColor = GetTextColor(dc);
  const int oldBackground = GetBkMode(dc);
  (void)SetMapMode(dc, MM_TEXT);
  HGDIOBJ oldFont = SelectObject(dc, font);
  (void)SetTextColor(dc, drawing.color);
  (void)SetBkMode(dc, TRANSPARENT);
  (void)SetTextCharacterExtra(dc, 0);

  // Measured only after the font and the zero extra spacing are set, since both affect the width.
  // The extent is that of the unrotated line.
  SIZE extent{};
  (void)GetTextExtentPoint32W(dc, drawing.text.Data(), static_cast<int>(drawing.length), &extent);
  const double halfWidth = extent.cx / 2.0;
  const double halfHeight = extent.cy / 2.0;
  const double theta = drawing.font.lfEscapement / 10 * std::numbers::pi / 180.0;
  // Steps back from the page centre by half the text's width and height, turned by the angle, with
  // y growing downwards. For a 2000 by 400 text on 4800 by 6600 dots, 0 degrees gives (1400, 3100)
  // and 90 degrees gives (2200, 4300), from where the text runs upwards.
  drawing.x = static_cast<int32_t>(width / 2 - std::cos(theta) * halfWidth - std::sin(theta) * halfHeight);
  drawing.y = static_cast<int32_t>(halfWidth * std::sin(theta) - std::cos(theta) * halfHeight + height / 2);

  const int clipped = SaveDC(dc);
  // Replaces the application's clipping with the whole page, so the text is not cut. GDI keeps its
  // own copy, so the region can be deleted at once.
  HRGN page = CreateRectRgn(0, 0, width, height);
  (void)SelectClipRgn(dc, page);
  (void)DeleteObject(page);
  SendColorEscape(dc, 1, drawing.color);
  (void)ExtTextOutW(dc, drawing.x, drawing.y, 0, nullptr, drawing.text.Data(), drawing.length, nullptr);
  (void)SelectObject(dc, oldFont);
  (void)DeleteObject(font);
  (void)SetTextColor(dc, oldColor);
  (void)SetMapMode(dc, oldMapMode);
  (void)SetTextCharacterExtra(dc, oldExtra);
  (void)SetBkMode(dc, oldBackground);
  SendColorEscape(dc, 0, drawing.color);
  (void)RestoreDC(dc, clipped);
  // The results of the drawing calls are not examined, so 1 means that they were issued.
  return 1;
}
