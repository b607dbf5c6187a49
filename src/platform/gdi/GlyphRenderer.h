#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace plat {

// One face of a font file of the machine (path relative to the font directory, as
// FontFileReader takes it), with FreeType: glyphs rendered as one-bit bitmaps at a size in
// pixels, and glyph outlines in the font's design units. One renderer serves several
// threads, one call at a time.
class GlyphRenderer {
 public:
  // The largest em, in pixels, a glyph is rendered at: the bitmap of one glyph stays small.
  static constexpr int kLargestEm = 2048;

  // A rendered glyph: rows top to bottom, each padded to a multiple of 32 bits, the
  // leftmost pixel in the high bit of its byte. The offsets place the bitmap's top-left
  // pixel from the glyph's origin on the baseline (x to the right, y upwards); width is in
  // pixels (bits), height in rows, the advance in whole pixels.
  struct Bitmap {
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t advance = 0;
    std::vector<uint8_t> rows;
  };

  // Receives a glyph's outline, contour by contour, in design units (y upwards).
  class OutlineSink {
   public:
    virtual ~OutlineSink() = default;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    virtual void LineTo(int32_t x, int32_t y) = 0;
    // A quadratic segment to (x, y) over one control point.
    virtual void ConicTo(int32_t cx, int32_t cy, int32_t x, int32_t y) = 0;
    virtual void CubicTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y) = 0;
  };
  // A glyph's metrics in design units.
  struct OutlineMetrics {
    int32_t leftBearing = 0;
    int32_t advance = 0;
    int32_t topBearing = 0;
  };

  // Null when the file or its face cannot be opened.
  [[nodiscard]] static std::unique_ptr<GlyphRenderer> Open(std::string_view relativePath, uint32_t faceIndex);
  // The index of the face of a family in a font file (a collection holds several); none
  // when the file cannot be opened or holds no such face.
  [[nodiscard]] static std::optional<uint32_t> FindFace(std::string_view relativePath, std::string_view family);

  ~GlyphRenderer();
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  // Renders a glyph at an em of emHeight pixels (and emWidth wide, 0 for the same);
  // false for a glyph the face does not have, a failed rendering or an em outside
  // 1..kLargestEm.
  [[nodiscard]] bool Render(uint32_t glyph, int emHeight, int emWidth, Bitmap& out);
  // Hands the glyph's outline to the sink; false when the glyph has none to give.
  [[nodiscard]] bool Outline(uint32_t glyph, OutlineMetrics& metrics, OutlineSink& sink);

 private:
  GlyphRenderer(FT_LibraryRec_* library, FT_FaceRec_* face) : library_(library), face_(face) {}

  std::mutex mutex_;
  FT_LibraryRec_* library_;
  FT_FaceRec_* face_;
};

}  // namespace plat
