/*
 * Resolves a context's logical font to a sized face, measures text with it and paints it along a
 * baseline that may be turned. For works out the em size in device pixels and opens the face. Draw
 * takes its steps from Advances, finds the baseline from the alignment, then paints background,
 * glyphs and finally underline and strikeout, each over the one before. A TextPainter holds only a
 * pointer to the context, which must outlive it, and reads colours and spacing from it at each
 * call.
 */
#include "platform/gdi/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "platform/gdi/FontEngine.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace plat {

namespace {

constexpr int kMaxEm = 8192;
constexpr LONG kDefaultHeight = -12;

int EmHeightOf(const DeviceContext& dc, FontEngine& engine, const LOGFONTW& font) {
  const LONG height = font.lfHeight == 0 ? kDefaultHeight : font.lfHeight;
  // The sign of the height only chooses between cell and em, so the magnitude is scaled; the clamp
  // keeps at least one pixel.
  const int size = std::clamp<int>(dc.DeviceLengthY(std::abs(height)), 1, kMaxEm);
  if (height < 0) return size;
  // A positive height is the cell (ascent plus descent); the em is that part of it.
  auto probe = engine.Open(font, size, 0);
  // Zero tells For that the font could not be opened.
  if (!probe) return 0;
  const int cell = probe->GetMetrics().ascent + probe->GetMetrics().descent;
  // Scales the em by wanted over measured cell: a height of 20 whose probe has a cell of 25 gives
  // 20 * 20 / 25 = 16.
  return cell > 0 ? std::clamp(static_cast<int>(std::lround(static_cast<double>(size) * size / cell)), 1, kMaxEm)
                  : size;
}

}  // namespace

std::optional<TextPainter> TextPainter::For(const DeviceContext& dc) {
  FontEngine& engine = Current<FontEngine>();
  const LOGFONTW& font = dc.State().font.object->Logical();
  const int em = EmHeightOf(dc, engine, font);
  // Zero asks for the design's own width and must bypass the clamp, which would make it 1.
  const int width = font.lfWidth == 0 ? 0 : std::clamp<int>(dc.DeviceLengthX(std::abs(font.lfWidth)), 1, kMaxEm);
  std::shared_ptr<SizedFont> sized = em > 0 ? engine.Open(font, em, width) : nullptr;
  if (!sized) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  return TextPainter(dc, std::move(sized));
}

// Joins surrogate pairs: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate
// without its partner is passed through as it is.
std::u32string TextPainter::CodePoints(std::u16string_view text) {
  std::u32string result;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      result.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      result.push_back(unit);
    }
  }
  return result;
}

std::vector<int> TextPainter::Advances(std::u32string_view text, const INT* spacing) const {
  const int extra = dc_->State().charExtra == 0 ? 0 : static_cast<int>(dc_->DeviceLengthX(dc_->State().charExtra)) *
                                                           (dc_->State().charExtra < 0 ? -1 : 1);
  std::vector<int> advances;
  advances.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Spacing from the caller replaces both the font's advance and the character extra. It is
    // indexed by code point, so it needs an entry for each element of `text`.
    advances.push_back(spacing != nullptr ? static_cast<int>(dc_->DeviceLengthX(spacing[i]))
                                          : font_->Advance(text[i]) + extra);
  }
  return advances;
}

int TextPainter::Width(std::u32string_view text) const {
  const std::vector<int> advances = Advances(text, nullptr);
  return std::accumulate(advances.begin(), advances.end(), 0);
}

void TextPainter::Draw(Painter& painter, POINT origin, std::u32string_view text, const INT* spacing,
                       UINT align) const {
  const DcState& state = dc_->State();
  const LOGFONTW& font = state.font.object->Logical();
  const int tenths = font.lfEscapement;
  const double angle = tenths * std::numbers::pi / 1800.0;
  // Unit vectors along the baseline and down from it, with y growing downwards. At 900 tenths they
  // are (0, -1) and (1, 0), so the text runs up the page.
  const double along[2] = {std::cos(angle), -std::sin(angle)};
  const double down[2] = {std::sin(angle), std::cos(angle)};
  const std::vector<int> advances = Advances(text, spacing);
  const int width = std::accumulate(advances.begin(), advances.end(), 0);
  const SizedFont::Metrics& m = font_->GetMetrics();
  double shiftAlong = 0;
  // TA_CENTER contains the bit of TA_RIGHT, so it is tested first and against its whole mask.
  // TA_BASELINE and TA_BOTTOM below are related in the same way.
  if ((align & TA_CENTER) == TA_CENTER) {
    shiftAlong = -width / 2.0;
  } else if ((align & TA_RIGHT) != 0) {
    shiftAlong = -width;
  }
  // By default the reference point is the top of the cell, and the baseline lies one ascent below
  // it.
  double shiftDown = m.ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    shiftDown = 0;
  } else if ((align & TA_BOTTOM) != 0) {
    shiftDown = -m.descent;
  }
  double x = origin.x + along[0] * shiftAlong + down[0] * shiftDown;
  double y = origin.y + along[1] * shiftAlong + down[1] * shiftDown;
  // The background is one upright rectangle over the whole cell, filled only for unturned text.
  if (state.bkMode == OPAQUE && tenths == 0) {
    const Pixel background = PixelOf(state.bkColor);
    const LONG left = static_cast<LONG>(std::lround(x));
    const LONG top = static_cast<LONG>(std::lround(y)) - m.ascent;
    painter.FillRect(RECT{left, top, left + width, top + m.ascent + m.descent},
                     [background](int, int) { return std::optional<Pixel>(background); });
  }
  const Pixel ink = PixelOf(state.textColor);
  const auto plot = [&painter, ink](int px, int py) { painter.Plot(px, py, ink); };
  // The loop moves x and y, but the lines drawn after it need the start of the baseline.
  const double startX = x;
  const double startY = y;
  for (size_t i = 0; i < text.size(); ++i) {
    font_->Draw(text[i], x, y, tenths, plot);
    // The pen follows `advances` rather than what Draw answers, so that the caller's spacing and
    // the character extra take effect. It stays fractional, so rounding does not add up along a
    // turned baseline.
    x += along[0] * advances[i];
    y += along[1] * advances[i];
  }
  if ((font.lfUnderline != 0 || font.lfStrikeOut != 0) && tenths == 0) {
    // One pixel up to an em of 27, two from 28.
    const int thickness = std::max(1, font_->EmHeight() / 14);
    const auto line = [&](int offset) {
      const LONG top = static_cast<LONG>(std::lround(startY)) + offset;
      painter.FillRect(RECT{static_cast<LONG>(std::lround(startX)), top, static_cast<LONG>(std::lround(startX)) + width,
                            top + thickness},
                       [ink](int, int) { return std::optional<Pixel>(ink); });
    };
    // Offsets count downwards from the baseline: the underline lies half a descent below it, the
    // strikeout a third of the ascent above, such as -5 for an ascent of 15.
    if (font.lfUnderline != 0) line(std::max(1, m.descent / 2));
    if (font.lfStrikeOut != 0) line(-m.ascent / 3);
  }
}

}  // namespace plat
