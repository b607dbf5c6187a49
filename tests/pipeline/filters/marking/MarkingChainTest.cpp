// A job through the marking filters of an output chain into the printer, as the job
// driver puts it: what reaches the page-description device, in order.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GColorMap.h"
#include "model/colour/GHalftone.h"
#include "model/colour/GRGBColor.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GRasterOperation.h"
#include "pipeline/WriterDouble.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/marking/GLetterheadFilter.h"
#include "pipeline/filters/marking/GReducingFilter.h"
#include "pipeline/filters/marking/GTintoraFilter.h"
#include "pipeline/filters/marking/MarkingDoubles.h"
#include "pipeline/filters/marking/WGWatermarkFilter.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/peripherals/GPeripheralComposite.h"
#include "pipeline/peripherals/GPrinter.h"

namespace pipeline::test {
namespace {

using Sequence = std::vector<std::string>;

// The page-description device of the chain: notes each page with its orientation and
// each rectangle with its raster code, colour, halftone and colour map.
class ChainWriter : public WriterDouble {
 public:
  // The log is borrowed, and the driver writes to the same one, so entries from both stand in one
  // sequence. Each override adds its entry before it calls the base class.
  explicit ChainWriter(Sequence* log) : WriterDouble("PCLXL"), log_(log) {}
  uint16_t StartDocument(GDocumentStart* command) override {
    log_->push_back("DocumentStart");
    return WriterDouble::StartDocument(command);
  }
  uint16_t EndDocument(GDocumentEnd* command) override {
    log_->push_back("DocumentEnd");
    return WriterDouble::EndDocument(command);
  }
  uint16_t StartPage(GPageStart* command) override {
    // The letterhead filter has already seen the page, so this is the final orientation; -1 stands
    // for a page without one.
    const auto* orientation = dynamic_cast<GValueAttribute*>(command->GetState()->FindById(attr::kOrientation));
    log_->push_back("PageStart " + std::to_string(orientation == nullptr ? -1 : orientation->Value()));
    return WriterDouble::StartPage(command);
  }
  uint16_t EndPage(GPageEnd* command) override {
    log_->push_back("PageEnd");
    return WriterDouble::EndPage(command);
  }
  uint16_t DrawRectangle(GRectangleGraphic* graphic) override {
    // Relies on a state with a brush, a colour paint and a raster operation, as Fill builds it and
    // the reducing filter gives it back. Halftone and colour map may be absent and are then noted
    // as -1.
    auto* state = static_cast<GGraphicBundle*>(graphic->GetState());
    const GRect r = graphic->BoundingBox();
    const auto* operation = dynamic_cast<GRasterOperation*>(state->RasterOperation());
    GRGBColor rgb;
    static_cast<GColorPaint*>(static_cast<GBrush*>(state->Brush())->Paint())->Color()->ToRGB(rgb);
    const auto* halftone = dynamic_cast<GHalftone*>(state->FindByClassId(GHalftone::kClassId));
    const auto* colorMap = dynamic_cast<GColorMap*>(state->FindByClassId(GColorMap::kClassId));
    char text[96];
    std::snprintf(text, sizeof text, "Rectangle %d,%d,%d,%d %02X %02X%02X%02X ht %d cm %d", r.left, r.top, r.right,
                  r.bottom, operation->Code(), rgb.Red(), rgb.Green(), rgb.Blue(),
                  halftone == nullptr ? -1 : halftone->Setting(), colorMap == nullptr ? -1 : colorMap->Setting());
    log_->push_back(text);
    return WriterDouble::DrawRectangle(graphic);
  }

 private:
  Sequence* log_;
};

// Builds a rectangle the reducing filter can hold: an explicit GNoPen, a colour paint, a raster
// operation and no clip. Green is fixed at 0, so red 255 with blue 0 is logged as FF0000.
GRectangleGraphic* Fill(GRect rect, uint16_t code, uint8_t red, uint8_t blue) {
  auto* state = new GGraphicBundle();
  state->SetPen(new GNoPen(attr::kPen));
  state->SetBrush(new GBrush(new GColorPaint(new GRGBColor(red, 0, blue, 255)), attr::kBrush));
  state->SetRasterOperation(new GRasterOperation(code, 0, attr::kRasterOperation));
  return new GRectangleGraphic(rect, state, 0);
}

class MarkingChainTest : public ::testing::Test {
 protected:
  MarkingChainTest() {
    driver_.configuration = configuration_.get();
    driver_.log = &log_;
    // Without a duplex unit the letterhead filter stays off, and the pages would keep their
    // orientation.
    PutValue(configuration_.get(), attr::kDuplexUnit, 1);
    // Commands meet the filters in the order they are added. The reducing filter stands before the
    // colour filter, so the pieces it cuts from overlapping rectangles still get their halftone
    // and colour map. The printer comes last and receives what the filters let through.
    chain_.Add(new WGWatermarkFilter());
    chain_.Add(new GReducingFilter());
    chain_.Add(new GTintoraFilter(OLCString("colour"), nullptr, nullptr, 0, GTintoraFilter::kPerObject));
    chain_.Add(new GLetterheadFilter());
    auto* printer = new GPrinter(attr::kPrinter);
    printer->Add(new ChainWriter(&log_));
    chain_.Add(printer);
  }

  // Puts the command as the job driver does; fails the test on an error command.
  void Put(GCommand* command) {
    GCommandRef held(command);
    GCommandRef result(chain_.PutCommand(command));
    // ASSERT_TRUE leaves the function with a bare return, so Put has to be void. It also guards
    // the access to the result below.
    ASSERT_TRUE(result);
    EXPECT_NE(result->ClassId(), GErrorCommand::kClassId);
  }

  MPersistentObject* JobState() {
    // One job state serves several filters. Duplex 1, page order 0 and the Letterhead medium
    // switch on the letterhead filter, the six Tintora values supply the colour filter, and the
    // composite describes a watermark limited to the first page.
    MPersistentObject* job = StateWith(GPeripheral::kJobStateId, {{attr::kDuplex, 1}, {attr::kPageOrder, 0}});
    job->Add(PageMedia(1, "Letterhead"));
    job->Add(new GTintoraAttribute(attr::kTintoraSettings, {11, 12, 21, 22, 31, 32}));
    auto* watermark = new GAttributeComposite(attr::kSelectedWatermark);
    watermark->Add(new GStringAttribute("DRAFT", attr::kWatermarkText));
    watermark->Add(new GValueAttribute(100, attr::kWMFontSize));
    watermark->Add(new GValueAttribute(1, attr::kWMFirstPageOnly));
    watermark->Add(new GValueAttribute(0, attr::kSelectedWatermarkFlag));
    job->Add(watermark);
    return job;
  }

  void Page(int16_t orientation, const std::vector<GRectangleGraphic*>& rectangles) {
    MPersistentObject* state = StateWith(GPeripheral::kPageStateId, {{attr::kOrientation, orientation}});
    state->Add(PageMedia(1, "Letterhead"));
    Put(new GPageStart(state, 0));
    for (GRectangleGraphic* rectangle : rectangles) Put(rectangle);
    // The reducing filter releases what it holds at this command, so the rectangles of the page
    // reach the writer ahead of the page end.
    Put(new GPageEnd());
  }

  InstalledServices services_;
  std::unique_ptr<MPersistentObject> configuration_{StateWith(0, {})};
  WatermarkJobDriver driver_;
  // Declared before the chain, so it is destroyed after it: the writer inside the chain keeps a
  // pointer to this log.
  Sequence log_;
  GPeripheralComposite chain_{70};
};

TEST_F(MarkingChainTest, AJobReachesTheWriterMarkedReducedColouredAndTurned) {
  Put(new GDocumentStart(u"doc", "job", u"port", &driver_, JobState(), 0));
  // The two red XORs cover the same area in the same colour and cancel, which leaves the blue fill
  // as the one rectangle of this page.
  Page(90, {Fill({0, 0, 10, 10}, 0x5A, 255, 0), Fill({0, 0, 10, 10}, 0x5A, 255, 0),
            Fill({20, 20, 30, 30}, 0xF0, 0, 255)});
  // The XOR overlaps the black fill on 5..10, where black turns into a blue fill. Two rectangles
  // thus become three: black on 0..5, a blue fill on 5..10 and a blue XOR on 10..15.
  Page(0, {Fill({0, 0, 10, 10}, 0xF0, 0, 0), Fill({5, 0, 15, 10}, 0x5A, 0, 255)});
  Put(new GDocumentEnd());
  // The half turn makes 90 into 270 and 0 into 180. The rectangles, including the pieces made on
  // page 2, carry the second pair of settings, colour map 21 and halftone 22. The watermark
  // follows the rectangles of page 1, so it lies on top of them, and page 2 has none.
  EXPECT_EQ(log_, (Sequence{"DocumentStart",
                            "PageStart 270",
                            "Rectangle 20,20,30,30 F0 0000FF ht 22 cm 21",
                            "Watermark",
                            "PageEnd",
                            "PageStart 180",
                            "Rectangle 0,0,5,10 F0 000000 ht 22 cm 21",
                            "Rectangle 5,0,10,10 F0 0000FF ht 22 cm 21",
                            "Rectangle 10,0,15,10 5A 0000FF ht 22 cm 21",
                            "PageEnd",
                            "DocumentEnd"}));
  // Confirms the counts at the output itself: one rectangle on the first page, where two
  // cancelled, and three on the second, where two became three.
  EXPECT_EQ(services_.opener.written, "<page><rect/></page><page><rect/><rect/><rect/></page>");
  EXPECT_EQ(driver_.builds.size(), 1u) << "the watermark is on the first page only";
}

}  // namespace
}  // namespace pipeline::test
