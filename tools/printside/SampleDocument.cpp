#include "SampleDocument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "driver/job/GJobDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/bitmaps/GBitmap.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoBrush.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GRasterOperation.h"
#include "model/media/GMedia.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontPlacement.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"

namespace printside {

namespace {

constexpr int16_t kSampleDefaultResolution = 600;
// Text is in UTF-16 code units.
constexpr int32_t kSampleEncoding = 16;
constexpr int kSamplePointsPerInch = 72;
// The raster operations an application's drawing asks: a picture copies its source; pens
// and brushes paint their own colour (the pattern) over the shape.
constexpr uint16_t kSourceCopy = 0xCC;
constexpr uint16_t kPatternCopy = 0xF0;

GRasterOperation* RasterOperation(uint16_t code) {
  return new GRasterOperation(code, GRasterOperation::kRop3, attr::kRasterOperation);
}

// A length in inches (as a fraction) in dots.
int16_t Dots(int16_t resolution, int numerator, int denominator) {
  return static_cast<int16_t>(resolution * numerator / denominator);
}

int16_t PointsToDots(int16_t resolution, int points) {
  return static_cast<int16_t>(resolution * points / kSamplePointsPerInch);
}

GRGBColor* Colour(const SampleDocument::Colour& colour) {
  return new GRGBColor(colour.red, colour.green, colour.blue, 255);
}

GFontDescriptor FaceDescriptor(const char* face, int16_t size, int16_t resolution) {
  GFontDescriptor descriptor;
  descriptor.xResolution = descriptor.yResolution = resolution;
  descriptor.size = size;
  descriptor.weight = 400;
  descriptor.glyphSelector = kSampleEncoding;
  descriptor.firstCharacter = 32;
  descriptor.lastCharacter = 255;
  descriptor.xScale = descriptor.yScale = 1.0F;
  descriptor.name = face;
  return descriptor;
}

// The job's fonts while a document prints: each is held here, and by every text graphic
// of it that the chain still keeps.
class SampleFonts {
 public:
  SampleFonts(GJobDriver& driver, const SampleLayout& layout)
      : sizes_{layout.titleSize, layout.bodySize, layout.footerSize},
        title_(Make(driver, SampleDocument::kSansFace, layout.titleSize, layout.resolution)),
        body_(Make(driver, SampleDocument::kSerifFace, layout.bodySize, layout.resolution)),
        footer_(Make(driver, SampleDocument::kSansFace, layout.footerSize, layout.resolution)) {}

  GDownloadableFontProxy& Title() { return title_; }
  GDownloadableFontProxy& Body() { return body_; }
  GDownloadableFontProxy& Footer() { return footer_; }
  // Whether these are the fonts of the layout's sizes.
  bool Fit(const SampleLayout& layout) const {
    return sizes_ == std::array<int16_t, 3>{layout.titleSize, layout.bodySize, layout.footerSize};
  }

 private:
  static GDownloadableFontProxy Make(GJobDriver& driver, const char* face, int16_t size, int16_t resolution) {
    return GDownloadableFontProxy(new GTrueTypeFont(FaceDescriptor(face, size, resolution), GFontPlacement{}, 0),
                                  &driver);
  }

  std::array<int16_t, 3> sizes_;
  GDownloadableFontProxy title_;
  GDownloadableFontProxy body_;
  GDownloadableFontProxy footer_;
};

// One page's drawing through the driver; the first failing status stops it.
class PageDrawing {
 public:
  PageDrawing(GJobDriver& driver, const SampleLayout& layout, SampleFonts& fonts)
      : driver_(driver), layout_(layout), fonts_(fonts) {}

  [[nodiscard]] uint16_t Draw(int32_t page, int32_t pages) {
    using Doc = SampleDocument;
    Text(fonts_.Title(), SampleDocument::TitleText(), layout_.title, Colour(Doc::kTitleColour));
    GPoint line = layout_.firstLine;
    for (const std::u16string& text : SampleDocument::BodyLines()) {
      Text(fonts_.Body(), text, line, Colour(Doc::kTextColour));
      line.y = static_cast<int16_t>(line.y + layout_.lineStep);
    }
    FillPath(new GRectangleGraphic(layout_.filledRectangle, nullptr, 0), Colour(Doc::kFilledRectangleColour));
    StrokePath(new GRectangleGraphic(layout_.strokedRectangle, nullptr, 0), Colour(Doc::kStrokedRectangleColour));
    FillPath(new GPolygonGraphic(Points(layout_.polygon), nullptr, 0), Colour(Doc::kPolygonColour));
    StrokePath(new GPolyBezierGraphic(Points(layout_.curve), nullptr, 0), Colour(Doc::kCurveColour));
    Image();
    Text(fonts_.Footer(), SampleDocument::PageNumberText(page, pages), layout_.footer, Colour(Doc::kTextColour));
    return status_;
  }

 private:
  static GPointListGraphic::PointArray Points(const std::vector<GPoint>& points) {
    return {true, points.data(), static_cast<uint32_t>(points.size())};
  }

  void Send(GCommand* command) {
    if (status_ == 0) {
      status_ = driver_.Send(command);
    } else {
      delete command;
    }
  }

  void Text(GDownloadableFontProxy& font, const std::u16string& text, const GPoint& at, GRGBColor* colour) {
    auto* state = new GGraphicBundle();
    state->SetPen(new GNoPen(attr::kPen));
    state->SetBrush(new GBrush(new GColorPaint(colour), attr::kBrush));
    state->SetRasterOperation(RasterOperation(kPatternCopy));
    const std::span<const uint16_t> units(reinterpret_cast<const uint16_t*>(text.data()), text.size());
    auto* graphic = new GTextStringGraphic(new GDownloadableFontProxy(font.Font(), &driver_), kSampleEncoding, units,
                                           nullptr, 0, at, nullptr, state);
    graphic->MakeOwnedCopy();
    Send(graphic);
  }

  void FillPath(GGraphic* graphic, GRGBColor* colour) {
    driver_.CurrentBundle().SetBrush(new GBrush(new GColorPaint(colour), attr::kBrush));
    Path(graphic, GJobDriver::kFillPathMode);
  }

  void StrokePath(GGraphic* graphic, GRGBColor* colour) {
    driver_.CurrentBundle().SetPen(new GPen(layout_.penWidth, new GColorPaint(colour), attr::kPen));
    Path(graphic, GJobDriver::kStrokePathMode);
  }

  void Path(GGraphic* graphic, int32_t mode) {
    driver_.CurrentBundle().SetRasterOperation(RasterOperation(kPatternCopy));
    driver_.BeginPath();
    if (!driver_.AddToPath(graphic)) return;
    driver_.EndPath();
    if (status_ == 0) status_ = driver_.ClosePath(mode);
  }

  void Image() {
    const std::vector<uint8_t> pixels = SampleDocument::ImagePixels();
    GBitmapDescription description;
    description.ownsData = 1;
    description.dataSize = static_cast<uint32_t>(pixels.size());
    description.data = new uint8_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), description.data);
    description.rectangle = {0, 0, SampleDocument::kImageWidth, SampleDocument::kImageHeight};
    description.bits = 24;
    const GBitmap bitmap(description);
    // An application copies its picture onto the page (source copy), whatever pen and
    // brush it drew with before.
    auto* state = new GGraphicBundle();
    state->SetRasterOperation(RasterOperation(kSourceCopy));
    Send(new GRasterGraphic(bitmap, state, bitmap.Bounds(), layout_.image, GBitmap()));
  }

  GJobDriver& driver_;
  const SampleLayout& layout_;
  SampleFonts& fonts_;
  uint16_t status_ = 0;
};

int16_t JobResolution(GJobDriver& driver) {
  MPersistentObject* settings = driver.Settings();
  MPersistentObject* printing = settings == nullptr ? nullptr : settings->FindById(attr::kPrintingSettings);
  const int16_t resolution = AttributeAccess::Value(printing, attr::kResolution).value_or(kSampleDefaultResolution);
  return resolution > 0 ? resolution : kSampleDefaultResolution;
}

const GMedia* PageMedia(GPageStart* start) {
  MPersistentObject* state = start == nullptr ? nullptr : start->GetState();
  return dynamic_cast<const GMedia*>(state == nullptr ? nullptr : state->FindById(attr::kPageMedia));
}

// A length of the drawing at a scale, truncated: a scaled drawing never grows past the
// room it was scaled for.
int16_t ScaledLength(int16_t length, double scale) { return static_cast<int16_t>(length * scale); }

GPoint ScaledPoint(const GPoint& point, double scale) {
  return GPoint(ScaledLength(point.x, scale), ScaledLength(point.y, scale));
}

GRect ScaledRect(const GRect& rect, double scale) {
  return GRect{ScaledLength(rect.left, scale), ScaledLength(rect.top, scale), ScaledLength(rect.right, scale),
               ScaledLength(rect.bottom, scale)};
}

std::vector<GPoint> ScaledPoints(const std::vector<GPoint>& points, double scale) {
  std::vector<GPoint> scaled;
  scaled.reserve(points.size());
  for (const GPoint& point : points) scaled.push_back(ScaledPoint(point, scale));
  return scaled;
}

// The parameters t in (0, 1) where a t^2 + b t + c is 0.
std::vector<double> RootsWithinSegment(double a, double b, double c) {
  std::vector<double> roots;
  if (a == 0) {
    if (b != 0) roots.push_back(-c / b);
  } else if (const double discriminant = b * b - 4 * a * c; discriminant >= 0) {
    roots.push_back((-b + std::sqrt(discriminant)) / (2 * a));
    roots.push_back((-b - std::sqrt(discriminant)) / (2 * a));
  }
  std::erase_if(roots, [](double t) { return t <= 0 || t >= 1; });
  return roots;
}

// How far a run of cubic Bezier segments (start, then three points a segment) reaches
// along one axis: at the segments' ends, or where a segment turns back along that axis.
double CurveReach(const std::vector<GPoint>& points, int16_t GPoint::*axis) {
  double reach = points.front().*axis;
  for (size_t at = 0; at + 3 < points.size(); at += 3) {
    const double p0 = points[at].*axis, p1 = points[at + 1].*axis, p2 = points[at + 2].*axis;
    const double p3 = points[at + 3].*axis;
    reach = std::max(reach, p3);
    // The segment's derivative, over 3, is a t^2 + b t + c.
    for (double t : RootsWithinSegment(p3 - 3 * p2 + 3 * p1 - p0, 2 * (p2 - 2 * p1 + p0), p1 - p0)) {
      const double u = 1 - t;
      reach = std::max(reach, u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
  }
  return reach;
}

// How far the shapes and the image reach along one axis (right or down), pens included.
// The texts stay inside: they are narrower than the shapes and stand above them.
double DrawingReach(const SampleLayout& layout, int16_t GPoint::*axis) {
  const auto farEdge = [axis](const GRect& rect) { return 1.0 * (axis == &GPoint::x ? rect.right : rect.bottom); };
  const double halfPen = layout.penWidth / 2.0;
  double reach = std::max({farEdge(layout.filledRectangle), farEdge(layout.strokedRectangle) + halfPen,
                           farEdge(layout.image), CurveReach(layout.curve, axis) + halfPen});
  for (const GPoint& point : layout.polygon) reach = std::max(reach, 1.0 * (point.*axis));
  return reach;
}

// The smallest scale the drawing is given, however small the page: its fonts stay legible.
constexpr double kSmallestScale = 0.1;

// The largest scale, up to 1, at which the drawing fits a printable area of `page` dots:
// a quarter inch stays free right of and below the shapes and the image, and below that
// the page number's line, its baseline two thirds of an inch above the area's foot.
double FittingScale(const SampleLayout& layout, const GPoint& page) {
  const int16_t dpi = layout.resolution;
  const double width = DrawingReach(layout, &GPoint::x) + Dots(dpi, 1, 4);
  const double height = DrawingReach(layout, &GPoint::y) + Dots(dpi, 1, 4) + layout.footerSize + Dots(dpi, 2, 3);
  return std::clamp(std::min({1.0, page.x / width, page.y / height}), kSmallestScale, 1.0);
}

// Scales the layout's drawing from the printable area's top left; the page number keeps
// its place above the area's foot, at the scale.
void ScaleDrawing(SampleLayout& layout, double scale, const GPoint& page) {
  const int16_t footerRise = ScaledLength(Dots(layout.resolution, 2, 3), scale);
  layout.title = ScaledPoint(layout.title, scale);
  layout.firstLine = ScaledPoint(layout.firstLine, scale);
  layout.lineStep = ScaledLength(layout.lineStep, scale);
  layout.footer = GPoint(ScaledLength(layout.footer.x, scale), static_cast<int16_t>(page.y - footerRise));
  layout.filledRectangle = ScaledRect(layout.filledRectangle, scale);
  layout.strokedRectangle = ScaledRect(layout.strokedRectangle, scale);
  layout.polygon = ScaledPoints(layout.polygon, scale);
  layout.curve = ScaledPoints(layout.curve, scale);
  layout.image = ScaledRect(layout.image, scale);
  layout.titleSize = ScaledLength(layout.titleSize, scale);
  layout.bodySize = ScaledLength(layout.bodySize, scale);
  layout.footerSize = ScaledLength(layout.footerSize, scale);
  layout.penWidth = std::max<int16_t>(1, ScaledLength(layout.penWidth, scale));
}

// The layout on the page the driver gives: its printable area, as an application reads
// its page size from the device; without media, the layout of a portrait page.
SampleLayout LayoutOnPage(const GMedia* media, int16_t resolution) {
  return media == nullptr ? SampleLayout(resolution) : SampleLayout(resolution, media->PrintableExtent());
}

}  // namespace

SampleLayout::SampleLayout(int16_t dpi)
    : resolution(dpi),
      title(Dots(dpi, 1, 1), Dots(dpi, 3, 2)),
      firstLine(Dots(dpi, 1, 1), Dots(dpi, 2, 1)),
      lineStep(PointsToDots(dpi, 16)),
      footer(Dots(dpi, 1, 1), Dots(dpi, 10, 1)),
      filledRectangle{Dots(dpi, 1, 1), Dots(dpi, 3, 1), Dots(dpi, 3, 1), Dots(dpi, 4, 1)},
      strokedRectangle{Dots(dpi, 7, 2), Dots(dpi, 3, 1), Dots(dpi, 11, 2), Dots(dpi, 4, 1)},
      polygon{{Dots(dpi, 1, 1), Dots(dpi, 6, 1)}, {Dots(dpi, 2, 1), Dots(dpi, 9, 2)}, {Dots(dpi, 3, 1), Dots(dpi, 6, 1)}},
      curve{{Dots(dpi, 7, 2), Dots(dpi, 6, 1)},
            {Dots(dpi, 4, 1), Dots(dpi, 9, 2)},
            {Dots(dpi, 5, 1), Dots(dpi, 15, 2)},
            {Dots(dpi, 11, 2), Dots(dpi, 6, 1)}},
      image{Dots(dpi, 1, 1), Dots(dpi, 13, 2), Dots(dpi, 3, 1), Dots(dpi, 15, 2)},
      titleSize(PointsToDots(dpi, 24)),
      bodySize(PointsToDots(dpi, 12)),
      footerSize(PointsToDots(dpi, 10)),
      penWidth(Dots(dpi, 1, 50)) {}

SampleLayout::SampleLayout(int16_t dpi, const GPoint& page) : SampleLayout(dpi) {
  SampleLayout beside(dpi);
  beside.image = GRect{Dots(dpi, 6, 1), Dots(dpi, 3, 1), Dots(dpi, 8, 1), Dots(dpi, 4, 1)};
  const double belowScale = FittingScale(*this, page);
  const double besideScale = FittingScale(beside, page);
  if (besideScale > belowScale) *this = beside;
  ScaleDrawing(*this, std::max(belowScale, besideScale), page);
}

uint16_t SampleDocument::PrintPages(GJobDriver& driver) {
  pagesDrawn_ = 0;
  resolution_ = JobResolution(driver);
  // Each page's fonts are those of its layout: a page of another size may scale them.
  std::optional<SampleFonts> fonts;
  if (const uint16_t status = driver.BeginDocument(0); status != 0) return status;
  for (int32_t page = 1; page <= pages_; ++page) {
    GPageStart* start = driver.CreatePageStart();
    const GMedia* media = PageMedia(start);
    if (page == 1 && media != nullptr) {
      firstPage_ = PageFrame{media->Size(), media->PrintableOrigin(), media->PrintableExtent()};
    }
    const SampleLayout layout = LayoutOnPage(media, resolution_);
    if (!fonts || !fonts->Fit(layout)) fonts.emplace(driver, layout);
    if (const uint16_t status = driver.Put(start); status != 0) return status;
    const uint16_t drawn = PageDrawing(driver, layout, *fonts).Draw(page, pages_);
    if (drawn != 0) return drawn;
    if (const uint16_t status = driver.Put(driver.CreatePageEnd()); status != 0) return status;
    ++pagesDrawn_;
  }
  return 0;
}

std::u16string SampleDocument::TitleText() { return u"Sample document"; }

std::vector<std::u16string> SampleDocument::BodyLines() {
  return {u"The quick brown fox jumps over the lazy dog.", u"Text in two faces, shapes and an image,",
          u"drawn through the printer driver's job."};
}

std::u16string SampleDocument::PageNumberText(int32_t page, int32_t pages) {
  const std::string text = "Page " + std::to_string(page) + " of " + std::to_string(pages);
  return std::u16string(text.begin(), text.end());
}

// A gradient: red grows to the right, green downwards, blue is constant.
std::vector<uint8_t> SampleDocument::ImagePixels() {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(kImageWidth) * kImageHeight * 3);
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) {
      pixels.push_back(160);
      pixels.push_back(static_cast<uint8_t>(y * 255 / (kImageHeight - 1)));
      pixels.push_back(static_cast<uint8_t>(x * 255 / (kImageWidth - 1)));
    }
  }
  return pixels;
}

}  // namespace printside
