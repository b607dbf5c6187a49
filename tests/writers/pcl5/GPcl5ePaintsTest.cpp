// The PCL 5 writer's paints, read back with the tests' PCL 5 reader: monochrome pens as
// screened vectors and grey halftone patterns cached by the greys they serve, brush
// colours selected lazily and once per language, colours under their object types in
// colour output, pattern paints downloaded and selected in both languages, solid black
// when the raster operation ignores the pattern, and pattern ids wrapping after 256.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GRGBColor.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GRasterOperation.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "writers/GPatternPaint.h"
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/raster/GDitherMatrix.h"

namespace pcl5test {
namespace {

using Lines = std::vector<std::string>;

// A 4 x 2 halftone: a grey of 128 prints the two right-hand columns, 200 the last one.
constexpr uint8_t kThresholds[] = {32, 96, 160, 224, 64, 128, 192, 255};

GBitmap PaintCell() {
  GBitmapDescription description;
  description.rectangle = {0, 0, 16, 2};
  description.bits = 1;
  description.dataSize = 4;
  description.data = new uint8_t[4]{0xAA, 0x55, 0xF0, 0x0F};
  description.ownsData = 1;
  return GBitmap(description);
}

class Pcl5ePaints : public Pcl5eFixture {
 protected:
  void SetUp() override {
    Pcl5eFixture::SetUp();
    auto* matrices = new MPersistentComposite(attr::kPDLHalftoneData);
    matrices->Add(new GDitherMatrix(4, 2, kThresholds, 600, 600, 0, 0, 0));
    AddAttribute(matrices);
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
    writer->EnterVectorMode(0);
    (void)Bytes();
  }

  Lines Commands(const std::function<void()>& action) {
    const Language start = writer->LanguageMode() == GPcl5e::kVector ? Language::kVector : Language::kPcl;
    const Parsed parsed = Parse(BytesOf(action), start);
    EXPECT_TRUE(parsed.ok()) << Dump(parsed);
    return parsed.Lines();
  }
  Lines PenColour(uint8_t r, uint8_t g, uint8_t b) {
    GColorPaint paint(new GRGBColor(r, g, b, 255));
    return Commands([&] { EXPECT_EQ(writer->SetPenColor(&paint), 0); });
  }
  void BrushColour(uint8_t r, uint8_t g, uint8_t b) {
    GColorPaint paint(new GRGBColor(r, g, b, 255));
    EXPECT_EQ(BytesOf([&] { EXPECT_EQ(writer->SetBrushColor(&paint), 0); }), "") << "brush colours wait for a fill";
  }
  void FillOnly() {
    GNoPen noPen;
    GBrush brush(nullptr, 0);
    (void)writer->SetNoPen(&noPen);
    (void)writer->SetBrush(&brush);
  }
  // The commands of a filled polygon after its outline (PM2).
  Lines Fill(int16_t size = 100) {
    const std::vector<GPoint> points = {{0, 0}, {size, 0}, {0, size}};
    GPolygonGraphic polygon({true, points.data(), 3}, nullptr, 0);
    const Lines all = Commands([&] { EXPECT_EQ(writer->DrawPolygon(&polygon), 0); });
    const auto close = std::find(all.begin(), all.end(), "PM2");
    return close == all.end() ? all : Lines(close + 1, all.end());
  }
  // The colour configuration of a page start, which the writer sends in PCL.
  void ConfigureColour() {
    writer->EnterPclMode(0, false);
    writer->ConfigureColour();
    writer->EnterVectorMode(0);
    (void)Bytes();
  }
  void ColourOutput() {
    SetJob(attr::kPrintColorAsGray, 0);
    ConfigureColour();
    ASSERT_EQ(writer->ColourMode(), GPcl5e::kColourMode);
  }
};

TEST_F(Pcl5ePaints, MonochromePensAreScreenedVectorsAndGreysCachedHalftones) {
  EXPECT_EQ(PenColour(0, 0, 0), (Lines{"SV1,100"}));
  EXPECT_EQ(writer->PenKind(), GPcl5e::kSolidPaint);
  EXPECT_EQ(PenColour(255, 255, 255), (Lines{"SV1,0"}));
  // Grey 128: pattern 1, 4 x 2 dots, downloaded in PCL, then back in the vector language.
  EXPECT_EQ(PenColour(128, 128, 128),
            (Lines{"ESC%0A", "ESC*c1G", "ESC*c14W <14 00 01 00 00 02 00 04 02 58 02 58 30 30>", "ESC%B", "SV22,1"}));
  // 140 gives the same dots: no second download.
  EXPECT_EQ(PenColour(140, 140, 140), (Lines{"SV22,1"}));
  EXPECT_EQ(PenColour(200, 200, 200),
            (Lines{"ESC%0A", "ESC*c2G", "ESC*c14W <14 00 01 00 00 02 00 04 02 58 02 58 10 10>", "ESC%B", "SV22,2"}));
  // The grey of a colour is weighted 30, 59, 11.
  EXPECT_EQ(PenColour(255, 100, 0), (Lines{"SV22,1"}));  // 135
}

// A model without a halftone matrix for the job: each grey is screened with the writer's
// own 8 x 8 screen and downloaded before it is selected, for pens and brushes alike.
class Pcl5ePaintsWithoutMatrix : public Pcl5ePaints {
 protected:
  void SetUp() override {
    Pcl5eFixture::SetUp();
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
    writer->EnterVectorMode(0);
    (void)Bytes();
  }
};

TEST_F(Pcl5ePaintsWithoutMatrix, GreysAreDownloadedFromTheWritersOwnScreenBeforeTheyAreSelected) {
  // Grey 128 prints half of the 64 dots: four a row of 8, the dot's middle rows.
  const Lines pen = PenColour(128, 128, 128);
  ASSERT_EQ(pen.size(), 5u) << ::testing::PrintToString(pen);
  EXPECT_EQ(pen[1], "ESC*c1G");
  EXPECT_TRUE(pen[2].starts_with("ESC*c20W <14 00 01 00 00 08 00 08 02 58 02 58 ")) << pen[2];
  EXPECT_EQ(pen[4], "SV22,1");
  EXPECT_EQ(PenColour(129, 129, 129), (Lines{"SV22,1"})) << "a grey of the same dots reuses the pattern";
  FillOnly();
  BrushColour(64, 64, 64);
  const Lines fill = Fill();
  ASSERT_GE(fill.size(), 5u) << ::testing::PrintToString(fill);
  EXPECT_EQ(fill[1], "ESC*c2G");
  EXPECT_TRUE(fill[2].starts_with("ESC*c20W <14 00 01 00 00 08 00 08 02 58 02 58 ")) << fill[2];
  EXPECT_EQ(fill[4], "FT22,2");
}

TEST_F(Pcl5ePaints, MonochromeBrushesAreSelectedWhenAFillNeedsThemAndOnlyOnce) {
  FillOnly();
  BrushColour(0, 0, 0);
  EXPECT_EQ(Fill(), (Lines{"FT10,100", "CF2", "TR0", "FP0"}));
  EXPECT_EQ(Fill(), (Lines{"FP0"}));  // the same polygon again: the buffer, nothing else
  EXPECT_EQ(Fill(50), (Lines{"FP0"}));
  // A grey brush: its halftone, and the fill type sent again before its parameter.
  BrushColour(128, 128, 128);
  EXPECT_EQ(Fill(), (Lines{"ESC%0A", "ESC*c1G", "ESC*c14W <14 00 01 00 00 02 00 04 02 58 02 58 30 30>", "ESC%B",
                           "FT22,1", "CF2", "FP0"}));
  BrushColour(135, 135, 135);
  EXPECT_EQ(Fill(50), (Lines{"FT22,1", "CF2", "FP0"}));
  BrushColour(255, 255, 255);
  EXPECT_EQ(Fill(), (Lines{"FT10,0", "CF2", "FP0"}));
}

TEST_F(Pcl5ePaints, ARasterOperationThatIgnoresThePatternFillsSolidBlack) {
  FillOnly();
  BrushColour(128, 128, 128);
  GRasterOperation sourceCopy(0xCC, 0, attr::kRasterOperation);
  (void)writer->SetRasterOperation(&sourceCopy);
  EXPECT_EQ(Fill(), (Lines{"FT10,100", "CF2", "TR0", "FP0"}));
}

TEST_F(Pcl5ePaints, ColourOutputSendsEachColourOnceUnderItsObjectType) {
  ColourOutput();
  FillOnly();
  BrushColour(255, 0, 0);
  // After an image (object type 3) the fill returns to the type text and graphics share.
  writer->SetObjectType(3);
  (void)Bytes();
  EXPECT_EQ(Fill(), (Lines{"ESC%0A", "ESC&p1S", "ESC%B", "FT1", "SP2", "PC2,255,0,0", "TR0", "FP0"}));
  EXPECT_EQ(Fill(50), (Lines{"FP0"}));
  BrushColour(0, 0, 255);
  EXPECT_EQ(Fill(), (Lines{"PC2,0,0,255", "FP0"}));
  // The pen: pen 1 takes its colour at once.
  EXPECT_EQ(PenColour(0, 255, 0), (Lines{"SP1", "PC1,0,255,0"}));
  EXPECT_EQ(PenColour(0, 255, 0), Lines{});
  // In PCL the brush is a colour index of its own, selected once.
  writer->EnterPclMode(0, false);
  (void)Bytes();
  EXPECT_EQ(Commands([&] {
              writer->SelectColor(GPcl5e::kSolidPaint, GPcl5e::kBrushUse, 0);
              writer->SelectColor(GPcl5e::kSolidPaint, GPcl5e::kBrushUse, 0);
            }),
            (Lines{"ESC*v0T", "ESC*v0A", "ESC*v0B", "ESC*v255C", "ESC*v2I", "ESC*v2S"}));
}

TEST_F(Pcl5ePaints, AForcedSelectionPutsTheObjectTypeBackAndSendsOnlyAChange) {
  ColourOutput();
  BrushColour(255, 0, 0);
  writer->EnterPclMode(0, false);
  writer->SetObjectType(3);  // an image's
  (void)Bytes();
  const auto forced = [&] {
    return Commands([&] { writer->SelectColor(GPcl5e::kSolidPaint, GPcl5e::kBrushUse, 1); });
  };
  EXPECT_EQ(forced(), (Lines{"ESC&p1S", "ESC*v0T", "ESC*v255A", "ESC*v0B", "ESC*v0C", "ESC*v2I", "ESC*v2S",
                             "ESC&p3S"}));
  EXPECT_EQ(writer->ObjectTypeSent(), 3);
  EXPECT_EQ(forced(), Lines{});
}

TEST_F(Pcl5ePaints, GreyOutputSendsTheGreyOfEachColour) {
  SetJob(attr::kPrintColorAsGray, 1);
  driver.colourClass = 0;
  ConfigureColour();
  ASSERT_EQ(writer->ColourMode(), GPcl5e::kGreyMode);
  const Lines pen = PenColour(255, 0, 0);
  ASSERT_FALSE(pen.empty());
  EXPECT_EQ(pen.back(), "PC1,76,76,76");  // the job's grey of red
}

TEST_F(Pcl5ePaints, PatternPaintsAreDownloadedAndSelectedInBothLanguages) {
  FillOnly();
  GPatternPaint opaque(PaintCell(), 0, 0);
  const Lines download = Commands([&] { EXPECT_EQ(writer->SetBrushPaint(&opaque), 0); });
  ASSERT_GE(download.size(), 3u);
  EXPECT_EQ(download.front(), "ESC%0A");
  EXPECT_EQ(download.at(1), "ESC*c1G");
  EXPECT_EQ(download.back(), "ESC%B");
  EXPECT_EQ(writer->PatternId(), 1);
  EXPECT_EQ(writer->BrushKind(), GPcl5e::kOpaquePattern);
  EXPECT_EQ(Fill(), (Lines{"FT22,1", "CF2", "TR0", "FP0"}));
  writer->EnterPclMode(0, false);
  (void)Bytes();
  EXPECT_EQ(Commands([&] { writer->SelectColor(GPcl5e::kOpaquePattern, GPcl5e::kBrushUse, 0); }),
            (Lines{"ESC*c1G", "ESC*v4T"}));
  // A pen pattern is the screened vectors' pattern; a paint that keeps its cell size is
  // transparent.
  writer->EnterVectorMode(0);
  GPatternPaint transparent(PaintCell(), 0, 1);
  const Lines pen = Commands([&] { EXPECT_EQ(writer->SetPenPaint(&transparent), 0); });
  EXPECT_EQ(pen.back(), "SV22,2");
  EXPECT_EQ(writer->PenKind(), GPcl5e::kTransparentPattern);
}

TEST_F(Pcl5ePaints, PatternIdsWrapAfterTwoHundredFiftySix) {
  GPatternPaint empty;
  for (int i = 1; i <= 256; ++i) ASSERT_EQ(writer->SetBrushPaint(&empty), 0);
  EXPECT_EQ(writer->PatternId(), 256);
  ASSERT_EQ(writer->SetBrushPaint(&empty), 0);
  EXPECT_EQ(writer->PatternId(), 1);
  // A new page starts from pattern 1 again and keeps the job's cache.
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  EXPECT_EQ(writer->PatternId(), 1);
  EXPECT_EQ(writer->PatternCache()->Used(), 256);
}

TEST_F(Pcl5ePaints, AResetForgetsThePaintsThePensAndThePolygon) {
  FillOnly();
  BrushColour(0, 0, 0);
  EXPECT_FALSE(Fill().empty());
  EXPECT_EQ(PenColour(255, 255, 255), (Lines{"SV1,0"}));
  ASSERT_TRUE(writer->HasRememberedPolygon());
  writer->Reset();
  EXPECT_EQ(writer->PenKind(), GPcl5e::kNoPaint);
  EXPECT_EQ(writer->BrushKind(), GPcl5e::kNoPaint);
  EXPECT_EQ(writer->CurrentVectorPen(), 1);
  EXPECT_FALSE(writer->HasRememberedPolygon());
  EXPECT_EQ(writer->PatternCache()->Used(), 0);
  // A copy keeps the paints but not the polygon in the other writer's printer.
  ASSERT_EQ(writer->SetBrushPaint(nullptr), 0);
  const GPcl5e copy(*writer);
  EXPECT_EQ(copy.BrushKind(), GPcl5e::kOpaquePattern);
  EXPECT_FALSE(copy.HasRememberedPolygon());
}

}  // namespace
}  // namespace pcl5test
