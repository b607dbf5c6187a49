/*
 * Presents a borrowed font at other x and y scales. Plain queries pass on the font's descriptor or
 * placement, with zero or empty defaults when there is no font, while sizes and metrics go through
 * Scaled. GetGlyph fetches a one-bit image from the font behind the proxy and, unless both scales
 * are 1, redraws it by spreading each set pixel over its scaled rectangle. The font must outlive
 * this object, since only its pointer is kept.
 */
#include "writers/fonts/text/GScaledFont.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GDownloadableFontProxy.h"

namespace {

float EffectiveScale(float scale) { return scale == 0.0F ? 1.0F : scale; }

// value x scale truncated toward zero, held within 16 bits.
int16_t Scaled(int32_t value, float scale) {
  // The clamp is done on the double, before the cast, since casting an out-of-range value would be
  // undefined. For example, -7 at 1.5 is -10.5 and becomes -10.
  const double scaled = std::trunc(static_cast<double>(value) * scale);
  return static_cast<int16_t>(std::clamp(scaled, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

// Bytes of a row of one-bit pixels padded to 32 bits.
uint32_t RowBytes(int32_t width) { return ((static_cast<uint32_t>(width) + 31) / 32) * 4; }

// Gives the destination index where a source row or column starts; the value for index + 1 is
// where it ends, so neighbours neither overlap nor leave gaps.
int32_t ScaledIndex(int32_t index, float scale) { return static_cast<int32_t>(static_cast<double>(index) * scale); }

// The leftmost pixel is the top bit: column 10 is mask 0x20 in byte 1.
bool BitAt(const uint8_t* row, int32_t column) { return (row[column / 8] & (0x80 >> (column % 8))) != 0; }

void SetBit(uint8_t* row, int32_t column) { row[column / 8] = static_cast<uint8_t>(row[column / 8] | (0x80 >> (column % 8))); }

}  // namespace

GScaledFont::GScaledFont(const GDownloadableFontProxy* font, float xScale, float yScale)
    : font_(font), xScale_(EffectiveScale(xScale)), yScale_(EffectiveScale(yScale)) {}

GFontHandle* GScaledFont::Attachment() const { return font_ != nullptr ? font_->Attachment() : nullptr; }

int16_t GScaledFont::XResolution() const { return font_ != nullptr ? font_->Descriptor().xResolution : 0; }

int16_t GScaledFont::YResolution() const { return font_ != nullptr ? font_->Descriptor().yResolution : 0; }

uint16_t GScaledFont::FirstCharacter() const { return font_ != nullptr ? font_->Descriptor().firstCharacter : 0; }

uint16_t GScaledFont::LastCharacter() const { return font_ != nullptr ? font_->Descriptor().lastCharacter : 0; }

GAngle GScaledFont::TextAngle() const { return font_ != nullptr ? font_->Placement().textAngle : GAngle(); }

OLCString GScaledFont::Name() const { return font_ != nullptr ? font_->Descriptor().name : OLCString(); }

int16_t GScaledFont::ScaledSize() const {
  const int16_t size = font_ != nullptr ? font_->Descriptor().size : 0;
  return yScale_ == 1.0F ? size : Scaled(size, yScale_);
}

void GScaledFont::ScaledDescriptor(GFontDescriptor& descriptor) const {
  descriptor = font_ != nullptr ? font_->Descriptor() : GFontDescriptor();
  // The copy above already has every value when both scales are 1. Otherwise only the fields
  // listed below change, and the rest keep the font's own values.
  if (IsUnscaled()) return;
  for (int16_t* vertical : {&descriptor.ascent, &descriptor.descent, &descriptor.metric5, &descriptor.size}) {
    *vertical = Scaled(*vertical, yScale_);
  }
  for (int16_t* horizontal : {&descriptor.metric16, &descriptor.cellWidth}) *horizontal = Scaled(*horizontal, xScale_);
}

// The cast yields null for a font that does not render images, and GetGlyph then answers 0 without
// touching box or image.
GGlyphImageSource* GScaledFont::ImageSource() const {
  return font_ != nullptr ? dynamic_cast<GGlyphImageSource*>(font_->Font()) : nullptr;
}

uint32_t GScaledFont::GetGlyph(uint16_t code, int32_t argument, GGlyphBox& box, std::vector<uint8_t>& image) const {
  GGlyphImageSource* source = ImageSource();
  if (source == nullptr) return 0;
  // The unscaled path hands back the source's box as it is, without rounding its width up to 32.
  if (IsUnscaled()) return source->GlyphImage(code, argument, box, image);

  std::vector<uint8_t> unscaled;
  const uint32_t found = source->GlyphImage(code, argument, box, unscaled);
  // The source size is taken now because the box is overwritten with scaled values at the end.
  const int32_t width = box.width;
  const int32_t height = box.height;
  const int32_t scaledWidth = ScaledIndex(width, xScale_);
  const int32_t scaledHeight = ScaledIndex(height, yScale_);
  uint32_t size = 0;
  // A glyph whose image is shorter than its box says, or whose scaled image would be
  // empty or larger than any glyph, counts as none.
  const bool usable = found != 0 && width > 0 && height > 0 && scaledWidth > 0 && scaledHeight > 0 &&
                      unscaled.size() >= uint64_t{RowBytes(width)} * static_cast<uint32_t>(height) &&
                      uint64_t{RowBytes(scaledWidth)} * static_cast<uint32_t>(scaledHeight) <= kMaximumImageBytes;
  // When the glyph is unusable, image is left alone and the size stays 0, but the box is still
  // scaled below. The byte limit was tested in 64 bits, so the 32-bit product here cannot
  // overflow.
  if (usable) {
    const uint32_t sourceRow = RowBytes(width);
    const uint32_t destinationRow = RowBytes(scaledWidth);
    size = destinationRow * static_cast<uint32_t>(scaledHeight);
    std::vector<uint8_t> scaled(size, 0);
    for (int32_t i = 0; i < height; ++i) {
      const uint8_t* row = unscaled.data() + static_cast<size_t>(i) * sourceRow;
      // At a y scale of 1.5, source row 0 fills destination row 0, row 1 fills rows 1 and 2, and
      // row 2 fills row 3. At 0.5, row 0 fills none and row 1 fills row 0.
      const int32_t rowEnd = std::min(ScaledIndex(i + 1, yScale_), scaledHeight);
      for (int32_t j = 0; j < width; ++j) {
        // Clear pixels need no work, because the destination starts as all zeros.
        if (!BitAt(row, j)) continue;
        const int32_t columnEnd = std::min(ScaledIndex(j + 1, xScale_), scaledWidth);
        for (int32_t r = std::max(ScaledIndex(i, yScale_), 0); r < rowEnd; ++r) {
          for (int32_t c = std::max(ScaledIndex(j, xScale_), 0); c < columnEnd; ++c) {
            SetBit(scaled.data() + static_cast<size_t>(r) * destinationRow, c);
          }
        }
      }
    }
    image = std::move(scaled);
  }
  box.x = Scaled(box.x, xScale_);
  box.y = Scaled(box.y, yScale_);
  const int16_t scaledBoxWidth = Scaled(box.width, xScale_);
  // A scaled width of 33 becomes 64, the pixels held by its two 32-bit row words. The cap 0x7FE0
  // is the largest multiple of 32 that fits in 16 bits.
  box.width = static_cast<int16_t>(std::min<int32_t>((scaledBoxWidth + 31) / 32 * 32, 0x7FE0));
  box.height = Scaled(box.height, yScale_);
  return size;
}
