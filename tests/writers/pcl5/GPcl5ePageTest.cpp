// A whole job through the PCL 5 writer's command interface, read back with the tests'
// PCL 5 reader: job reset, page set-up with paper and colour, vector figures in pen and
// brush colours, a polygon filled and stroked again from the buffer, an ellipse, a
// pattern-filled rectangle and an image, the page end and the job end. Every byte must
// read as PCL or vector-language commands, and the drawing must come in its order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GRGBColor.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GPen.h"
#include "pipeline/graphics/GPointListGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/GPatternPaint.h"
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/raster/GDitherMatrix.h"

namespace pcl5test {
namespace {

using Lines = std::vector<std::string>;

GBitmap PageCell(int16_t width, int16_t height) {
  GBitmapDescription description;
  description.rectangle = {0, 0, width, height};
  description.bits = 1;
  description.dataSize = static_cast<uint32_t>((width + 7) / 8 * height);
  description.data = new uint8_t[description.dataSize];
  for (uint32_t i = 0; i < description.dataSize; ++i) description.data[i] = static_cast<uint8_t>(i % 2 ? 0x0F : 0xF0);
  description.ownsData = 1;
  return GBitmap(description);
}

class PageEllipse : public GPointListGraphic {
 public:
  explicit PageEllipse(const GRect& bounds) : GPointListGraphic(bounds, nullptr, 0) {}
  uint16_t Execute(GPeripheral* peripheral) override { return peripheral->DrawEllipse(this); }
};

// The position of each expected line in the lines, in order; -1 from the first that
// does not follow the one before.
std::vector<long> PlacesInOrder(const Lines& lines, const Lines& expected) {
  std::vector<long> places;
  auto from = lines.begin();
  for (const std::string& line : expected) {
    from = std::find(from, lines.end(), line);
    if (from == lines.end()) {
      places.push_back(-1);
      break;
    }
    places.push_back(from - lines.begin());
    ++from;
  }
  return places;
}

class Pcl5ePage : public Pcl5eFixture {};

TEST_F(Pcl5ePage, AWholeJobReadsBackCommandByCommand) {
  const uint8_t thresholds[] = {32, 96, 160, 224, 64, 128, 192, 255};
  auto* matrices = new MPersistentComposite(attr::kPDLHalftoneData);
  matrices->Add(new GDitherMatrix(4, 2, thresholds, 600, 600, 0, 0, 0));
  AddAttribute(matrices);
  AddPaperNames({{2, "#1B&l2A"}});
  SetPageMedia(PaperMedia(2));
  SetJob(attr::kPrintColorAsGray, 0);

  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  GPen bluePen(4, new GColorPaint(new GRGBColor(0, 0, 255, 255)), 0);
  GBrush redBrush(new GColorPaint(new GRGBColor(255, 0, 0, 255)), 0);
  ASSERT_EQ(writer->SetPen(&bluePen), 0);
  ASSERT_EQ(writer->SetBrush(&redBrush), 0);
  ASSERT_EQ(Put(new GRectangleGraphic(GRect{600, 600, 1800, 1200}, nullptr, 0)), 0);
  const std::vector<GPoint> triangle = {{300, 300}, {900, 300}, {600, 900}};
  ASSERT_EQ(Put(new GPolygonGraphic({true, triangle.data(), 3}, nullptr, 0)), 0);
  ASSERT_EQ(Put(new GPolygonGraphic({true, triangle.data(), 3}, nullptr, 0)), 0);
  PageEllipse ellipse(GRect{2000, 2000, 2600, 2400});
  ASSERT_EQ(ellipse.Execute(writer.get()), 0);
  GBrush patternBrush(new GPatternPaint(PageCell(16, 2), 0, 0), 0);
  ASSERT_EQ(writer->SetBrush(&patternBrush), 0);
  ASSERT_EQ(Put(new GRectangleGraphic(GRect{100, 3000, 500, 3300}, nullptr, 0)), 0);
  ASSERT_EQ(Put(new GRasterGraphic(PageCell(32, 4), nullptr, GRect{0, 0, 32, 4}, GRect{1000, 4000, 1032, 4004},
                                   GBitmap())),
            0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);

  const Parsed parsed = Parse(channel->bytes);
  ASSERT_TRUE(parsed.ok()) << Dump(parsed);
  EXPECT_EQ(parsed.endLanguage, Language::kPcl);
  const Lines lines = parsed.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), (Lines{"ESC E", "ESC&u600D", "ESC*t600R"}));
  EXPECT_EQ(lines.back(), "FF");
  // Every entry into the vector language is left again before PCL goes on.
  const size_t entries = parsed.Count("ESC%B");
  EXPECT_GE(entries, 3u);
  EXPECT_EQ(parsed.Count("ESC%A"), entries);

  const Lines drawing = {
      "ESC&l2A",                                                      // the paper
      "ESC%B", "PC1,0,0,255",                                          // the pen's colour
      "PE =<600,600", "PM0", "PE 1200,0 0,600 -1200,0 0,-600", "PM2",  // the rectangle
      "PC2,255,0,0", "FP0", "SP1", "EP",                               // filled red, stroked blue
      "PE =<600,900", "PM0", "PE 0,0 -300,-600 600,0 -300,600 0,0", "PM2", "FP0", "EP",  // the triangle
      "FP0", "EP",                                                     // and again, from the buffer
      "PU2300,2000", "PM0", "PD", "PM2", "FP0", "EP",                  // the ellipse
      "ESC%0A", "ESC*c1G", "ESC%B",                                    // the brush pattern
      "PE =<100,3000", "PM0", "PE 400,0 0,300 -400,0 0,-300", "PM2", "FT22,1", "CF2", "FP0", "EP",
      "ESC%0A", "ESC*c1G", "ESC*v4T", "ESC*r3A", "ESC*b5M", "ESC*rC",  // the image in the pattern
      "ESC&l1X", "FF"};
  const std::vector<long> places = PlacesInOrder(lines, drawing);
  ASSERT_FALSE(places.empty());
  EXPECT_NE(places.back(), -1) << "\"" << drawing[places.size() - 1] << "\" is not where it belongs in\n"
                               << Dump(parsed);
}

}  // namespace
}  // namespace pcl5test
