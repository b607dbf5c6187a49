#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/values/GPoint.h"
#include "model/values/GRect.h"

class GJobDriver;

namespace printside {

// Where the sample document draws on a page, in device dots at a resolution, from the
// top left of the page's printable area (the origin an application draws from).
struct SampleLayout {
  // On a page tall enough for everything below each other: the page number at 10 inches,
  // the image below the shapes (a portrait A4 or Letter page).
  explicit SampleLayout(int16_t resolution);
  // On a page whose printable area is `page` dots wide and high, as an application lays
  // itself out from its page size: the page number near the area's foot, the image below
  // the shapes or, where that lets the drawing keep a larger size, beside them; on an
  // area too small for the drawing at its size, everything (fonts and pen too) is scaled
  // down from the area's top left until it fits. Every element then lies inside the area
  // and apart from the others.
  SampleLayout(int16_t resolution, const GPoint& page);

  int16_t resolution;
  GPoint title;       // the title's baseline start (sans serif)
  GPoint firstLine;   // the body's first baseline start (serif)
  int16_t lineStep;   // between the body's baselines
  GPoint footer;      // the page number's baseline start (sans serif)
  GRect filledRectangle;
  GRect strokedRectangle;
  std::vector<GPoint> polygon;  // filled, closed
  std::vector<GPoint> curve;    // a stroked Bezier run: start, then three points per segment
  GRect image;
  int16_t titleSize;  // font heights in dots
  int16_t bodySize;
  int16_t footerSize;
  int16_t penWidth;
};

// The sample document an application prints: on every page a title in a sans-serif face,
// lines of body text in a serif face, a filled and a stroked rectangle, a filled polygon,
// a stroked Bezier curve, a small colour image and the page number. Everything is drawn
// through the job driver's commands (its graphic state and paths, text graphics with the
// job's downloadable fonts, raster graphics), between its document and page commands.
class SampleDocument {
 public:
  struct Colour {
    uint8_t red, green, blue;
  };
  // The colours it draws in.
  static constexpr Colour kTitleColour{0, 0, 128};
  static constexpr Colour kTextColour{0, 0, 0};
  static constexpr Colour kFilledRectangleColour{30, 90, 200};
  static constexpr Colour kStrokedRectangleColour{200, 30, 30};
  static constexpr Colour kPolygonColour{20, 160, 60};
  static constexpr Colour kCurveColour{0, 0, 0};

  // The faces, by the names an application asks for.
  static constexpr const char* kSansFace = "Arial";
  static constexpr const char* kSerifFace = "Times New Roman";
  static constexpr int16_t kImageWidth = 32;
  static constexpr int16_t kImageHeight = 24;

  explicit SampleDocument(int32_t pages) : pages_(pages) {}

  // Prints the document through a started job driver (StartJob and the document names
  // done): document start and the pages; the caller ends the document, as the printing
  // system does after the application's last page. 0, or the status of the first command
  // that failed (the job driver has aborted the job then).
  [[nodiscard]] uint16_t PrintPages(GJobDriver& driver);
  int32_t PagesDrawn() const { return pagesDrawn_; }

  // The page the driver gave the first page (its media), in dots of the job's resolution.
  struct PageFrame {
    GPoint paperSize;
    GPoint printableOrigin;
    GPoint printableExtent;
  };
  const PageFrame& FirstPage() const { return firstPage_; }
  int16_t Resolution() const { return resolution_; }

  // The texts of a page (from 1) of a document of `pages` pages.
  static std::u16string TitleText();
  static std::vector<std::u16string> BodyLines();
  static std::u16string PageNumberText(int32_t page, int32_t pages);
  // The image's pixels: 24 bits, rows of blue, green, red, top row first.
  static std::vector<uint8_t> ImagePixels();

 private:
  int32_t pages_;
  int32_t pagesDrawn_ = 0;
  int16_t resolution_ = 0;
  PageFrame firstPage_;
};

}  // namespace printside
