#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/gdi/GdiTypes.h"

struct FT_FaceRec_;

namespace plat {

// One face of a font file at one size in device pixels, with FreeType: metrics in the
// form of TEXTMETRICW, advance widths, and one-bit glyph images for drawing. Glyphs are
// hinted and rendered without grey levels, so the same text gives the same pixels.
class SizedFont {
 public:
  struct Metrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
  };
  // Called for each inked pixel of a glyph, in device coordinates.
  using PixelSink = std::function<void(int x, int y)>;

  // Takes ownership of the face; sizes it to emWidth by emHeight pixels (emWidth 0: the
  // design's own width).
  SizedFont(FT_FaceRec_* face, int emHeight, int emWidth);
  ~SizedFont();
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;

  const Metrics& GetMetrics() const { return metrics_; }
  int EmHeight() const { return emHeight_; }
  // The advance of a character in whole pixels, along the baseline.
  int Advance(char32_t character);
  // Draws a character with its baseline origin at (x, y) (y downwards), turned by
  // `tenthsOfDegree` counter-clockwise; answers the advance vector in pixels.
  std::pair<double, double> Draw(char32_t character, double x, double y, int tenthsOfDegree,
                                 const PixelSink& sink);

 private:
  FT_FaceRec_* face_;
  int emHeight_;
  Metrics metrics_;
};

}  // namespace plat
