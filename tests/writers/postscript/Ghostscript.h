#pragma once
// Runs PostScript jobs through Ghostscript, a reader that shares no code with the writer,
// and reads back the pages it rendered.

#include <cstdint>
#include <string>
#include <vector>

namespace pstest {

// One rendered page: 8-bit RGB pixels, rows top to bottom.
struct Page {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  // The gray level (0 black, 255 white) of a pixel and the mean over a rectangle of pixels.
  int GrayAt(int x, int y) const;
  double MeanGray(int left, int top, int right, int bottom) const;
  // Red, green, blue of a pixel.
  std::vector<int> RgbAt(int x, int y) const;
};

struct Rendering {
  int exitCode = -1;
  // What Ghostscript printed (its error reports among it).
  std::string messages;
  std::vector<Page> pages;

  // Rendered without a PostScript error.
  bool Clean() const;
};

// The job with its tagged-binary framing taken off (the switch sequence, quoted bytes and
// end-of-job bytes), as a printer's front end hands it to its interpreter.
std::string StripTaggedBinary(const std::string& job);

// Renders the job at the resolution in dots per inch (pages of the size the job asks for).
Rendering Render(const std::string& job, int dpi);
// Renders the job into PNG pictures for a person to look at: `prefix`-1.png, -2.png ... one
// a page; true when Ghostscript ran without error.
bool RenderPictures(const std::string& job, int dpi, const std::string& prefix);

}  // namespace pstest
