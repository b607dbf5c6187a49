// Text: output, measuring, metrics, formatted text and the font families.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/FaceMap.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/GdiLogText.h"
#include "platform/gdi/TextPainter.h"
#include "platform/text/NameCase.h"

using namespace plat;
using plat::gdi::DcOf;

namespace {

constexpr int kEnumHeight = -12;

// A negative length means the text runs to its terminator. The view refers to the caller's buffer,
// so it must not outlive the call.
std::u16string_view TextOf(LPCWSTR text, int length) {
  if (text == nullptr) return {};
  if (length < 0) return std::u16string_view(text);
  return std::u16string_view(text, static_cast<size_t>(length));
}

TEXTMETRICW MetricsRecord(const DeviceContext& dc, const TextPainter& text) {
  const SizedFont::Metrics& m = text.Metrics();
  const LOGFONTW& font = dc.State().font.object->Logical();
  TEXTMETRICW tm{};
  tm.tmAscent = dc.LogicalLengthY(m.ascent);
  tm.tmDescent = dc.LogicalLengthY(m.descent);
  // Adds the converted parts rather than converting the sum, so height equals ascent plus descent
  // even when the conversion rounds.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = dc.LogicalLengthY(m.internalLeading);
  tm.tmExternalLeading = dc.LogicalLengthY(m.externalLeading);
  tm.tmAveCharWidth = dc.LogicalLengthX(m.aveCharWidth);
  tm.tmMaxCharWidth = dc.LogicalLengthX(m.maxCharWidth);
  // Open requests in the font description are reported as concrete values: no weight preference
  // becomes normal, and further down the default character set becomes ANSI.
  tm.tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
  tm.tmDigitizedAspectX = dc.Caps(LOGPIXELSX);
  tm.tmDigitizedAspectY = dc.Caps(LOGPIXELSY);
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = font.lfItalic;
  tm.tmUnderlined = font.lfUnderline;
  tm.tmStruckOut = font.lfStrikeOut;
  // The low bit set means a variable pitch; TrueType outlines (4).
  tm.tmPitchAndFamily = static_cast<BYTE>((font.lfPitchAndFamily & 0xF0) | 0x04 | 0x01);
  tm.tmCharSet = font.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : font.lfCharSet;
  return tm;
}

// One line of DrawTextW: its text without prefixes.
std::vector<std::u16string> SplitLines(std::u16string_view text, UINT format) {
  std::u16string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops the prefix mark and takes the next character as it is: "&File" becomes "File" and
    // "A&&B" becomes "A&B". A mark at the very end disappears.
    if ((format & DT_NOPREFIX) == 0 && text[i] == u'&') {
      if (i + 1 < text.size()) plain.push_back(text[++i]);
      continue;
    }
    plain.push_back(text[i]);
  }
  std::vector<std::u16string> lines;
  std::u16string line;
  for (char16_t c : plain) {
    // Dropping the carriage return makes "\r\n" a single break. In single-line mode line feeds
    // vanish without a break, so "a\nb" becomes "ab".
    if (c == u'\r') continue;
    if (c == u'\n' && (format & DT_SINGLELINE) == 0) {
      lines.push_back(line);
      line.clear();
    } else if (c != u'\n') {
      line.push_back(c);
    }
  }
  // The last line is added even when empty, so the result has at least one line and empty text
  // still counts as one line high.
  lines.push_back(line);
  return lines;
}

// Breaks a line between words so that each piece fits the width (a word wider than
// the width stands alone).
std::vector<std::u16string> WrapLine(const std::u16string& line, const TextPainter& text, int width) {
  std::vector<std::u16string> pieces;
  std::u16string current;
  size_t at = 0;
  // The `<=` lets an empty line pass through once and come out as one empty piece. At the last
  // word `end` is the line's size, so `at` moves past it and the loop ends.
  while (at <= line.size()) {
    size_t end = line.find(u' ', at);
    if (end == std::u16string::npos) end = line.size();
    const std::u16string word = line.substr(at, end - at);
    const std::u16string candidate = current.empty() ? word : current + u" " + word;
    // If each character were 10 wide, "a bb ccc" in a width of 50 would give "a bb" (40) and then
    // "ccc", as all three words need 80. The check for an empty `current` lets a word that is too
    // wide in without first adding an empty piece.
    if (!current.empty() && text.Width(TextPainter::CodePoints(candidate)) > width) {
      pieces.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    at = end + 1;
  }
  pieces.push_back(current);
  return pieces;
}

}  // namespace

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const INT* spacing) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (text == nullptr && length > 0) return gdi::BadParameter();
  const std::u16string_view view = TextOf(text, static_cast<int>(length));
  DcState& state = dc->State();
  const bool updateCp = (state.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the text starts at the context's current position and x and y are ignored.
  // This is a copy, so moving the position below does not shift the text being drawn.
  const POINT reference = updateCp ? state.position : POINT{x, y};
  std::string line = "ExtTextOutW " + gdi::PointText(reference.x, reference.y) + " options " +
                     std::to_string(options) + " " + gdi::Quoted(view);
  if (rect != nullptr) line += " rect " + gdi::RectText(*rect);
  auto text32 = TextPainter::CodePoints(view);
  auto painter = TextPainter::For(*dc);
  if (!painter) return FALSE;
  // Runs before the canvas is requested, so the position advances even when there is nothing to
  // draw on, a case that counts as success.
  if (updateCp) state.position.x += dc->LogicalLengthX(painter->Width(text32));
  auto canvas = gdi::BeginDrawing(*dc, line);
  if (!canvas) return TRUE;
  // The background goes down before the glyphs, otherwise it would cover them.
  if (rect != nullptr && (options & ETO_OPAQUE) != 0) {
    const Pixel background = PixelOf(state.bkColor);
    canvas->FillRect(dc->ToDevice(*rect), [background](int, int) { return std::optional<Pixel>(background); });
  }
  // Declared outside the block because the painter receives a pointer to it. The rectangle can
  // only narrow the context's own clip, never widen it.
  std::optional<GdiRegion> clip;
  if (rect != nullptr && (options & ETO_CLIPPED) != 0) {
    const GdiRegion area(dc->ToDevice(*rect));
    clip = state.clip ? GdiRegion::Combine(*state.clip, area, RGN_AND) : area;
  }
  Painter clipped(*dc->Surface(), clip ? &*clip : (state.clip ? &*state.clip : nullptr));
  painter->Draw(clipped, dc->ToDevice(reference), text32, spacing, state.textAlign);
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  // Unlike DrawTextW, a negative length is refused here; the cast to unsigned would turn it into a
  // huge count.
  if (length < 0) return gdi::BadParameter();
  return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // Null text is accepted with length 0, and the height is then still that of a full line.
  if (size == nullptr || length < 0 || (text == nullptr && length > 0)) return gdi::BadParameter();
  auto painter = TextPainter::For(*dc);
  if (!painter) return FALSE;
  const int width = painter->Width(TextPainter::CodePoints(TextOf(text, length)));
  *size = SIZE{dc->LogicalLengthX(width), dc->LogicalLengthY(painter->Metrics().ascent + painter->Metrics().descent)};
  return TRUE;
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (metrics == nullptr) return gdi::BadParameter();
  auto painter = TextPainter::For(*dc);
  if (!painter) return FALSE;
  *metrics = MetricsRecord(*dc, *painter);
  return TRUE;
}

int GetTextFaceW(HDC handle, int size, LPWSTR face) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  const std::u16string name = dc->State().font.object->FaceName();
  // Without a buffer, the answer is the room needed, terminator included.
  if (face == nullptr) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return gdi::BadParameter();
  // Leaves room for the terminator: "Arial" with size 5 is cut to "Aria" and the call returns 5.
  // With size 1 only the terminator is written.
  const size_t count = std::min(name.size(), static_cast<size_t>(size - 1));
  std::copy_n(name.data(), count, face);
  face[count] = 0;
  return static_cast<int>(count) + 1;
}

int DrawTextW(HDC handle, LPCWSTR text, int length, RECT* rect, UINT format) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  if (rect == nullptr || (text == nullptr && length != 0)) return gdi::BadParameter();
  auto painter = TextPainter::For(*dc);
  if (!painter) return 0;
  // Wrapping and placement are worked out in device pixels, the unit in which the painter
  // measures; only the results given to the caller are converted back.
  const RECT box = dc->ToDevice(*rect);
  const int boxWidth = box.right - box.left;
  std::vector<std::u16string> lines;
  for (const std::u16string& line : SplitLines(TextOf(text, length), format)) {
    if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0) {
      for (auto& piece : WrapLine(line, *painter, boxWidth)) lines.push_back(std::move(piece));
    } else {
      lines.push_back(line);
    }
  }
  const int lineHeight = painter->Metrics().ascent + painter->Metrics().descent;
  const int height = lineHeight * static_cast<int>(lines.size());
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, painter->Width(TextPainter::CodePoints(line)));
  // Measuring changes just the right and bottom edges of the rectangle and returns before anything
  // is recorded or drawn.
  if ((format & DT_CALCRECT) != 0) {
    rect->right = rect->left + dc->LogicalLengthX(widest);
    rect->bottom = rect->top + dc->LogicalLengthY(height);
    return dc->LogicalLengthY(height);
  }
  auto canvas = gdi::BeginDrawing(*dc, "DrawTextW " + gdi::Quoted(TextOf(text, length)) + " " +
                                           gdi::RectText(*rect) + " format " + std::to_string(format));
  if (!canvas) return dc->LogicalLengthY(height);
  int top = box.top;
  if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0) top = box.top + (box.bottom - box.top - height) / 2;
  if ((format & DT_SINGLELINE) != 0 && (format & DT_BOTTOM) != 0) top = box.bottom - height;
  const DcState& state = dc->State();
  std::optional<GdiRegion> clip = state.clip;
  // Text is held to the box unless DT_NOCLIP is given, and then only the context's own clip, if
  // any, still applies.
  if ((format & DT_NOCLIP) == 0) {
    const GdiRegion area(box);
    clip = state.clip ? GdiRegion::Combine(*state.clip, area, RGN_AND) : area;
  }
  Painter clipped(*dc->Surface(), clip ? &*clip : nullptr);
  for (const auto& line : lines) {
    const std::u32string points = TextPainter::CodePoints(line);
    const int width = painter->Width(points);
    int left = box.left;
    // Each line is placed by its own width: one 30 wide in a box 100 wide starts 35 from the left.
    // A line wider than the box hangs over both sides. DT_RIGHT overrides centring.
    if ((format & DT_CENTER) != 0) left = box.left + (boxWidth - width) / 2;
    if ((format & DT_RIGHT) != 0) left = box.right - width;
    // The corner is already final, so a fixed left and top alignment is passed in place of the
    // context's own text alignment.
    painter->Draw(clipped, POINT{left, top}, points, nullptr, TA_LEFT | TA_TOP);
    top += lineHeight;
  }
  return dc->LogicalLengthY(height);
}

int EnumFontFamiliesW(HDC handle, LPCWSTR family, FONTENUMPROCW proc, LPARAM data) {
  auto dc = DcOf(handle);
  if (!dc || proc == nullptr) return 0;
  // Stays 1 when no family matches. Otherwise the callback's last answer is returned, and an
  // answer of 0 ends the enumeration at once.
  int result = 1;
  for (std::u16string_view name : FaceMap::Families()) {
    if (family != nullptr && !EqualsNoCase(name, std::u16string_view(family))) continue;
    LOGFONTW font{};
    font.lfHeight = kEnumHeight;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = FaceMap::CharSetOf(name);
    font.lfOutPrecision = OUT_TT_PRECIS;
    // Copies at most one character less than the array holds, so the zeroed last element ends the
    // name. Both records are locals of this round, so the callback must copy what it wants to
    // keep.
    std::copy_n(name.data(), std::min(name.size(), LF_FACESIZE - 1), font.lfFaceName);
    TEXTMETRICW metrics{};
    metrics.tmWeight = FW_NORMAL;
    metrics.tmCharSet = font.lfCharSet;
    result = proc(&font, &metrics, TRUETYPE_FONTTYPE, data);
    if (result == 0) break;
  }
  return result;
}
