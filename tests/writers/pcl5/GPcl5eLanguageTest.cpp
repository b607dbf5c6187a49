// The PCL 5 writer's language switching, cursor and graphics state.

#include <gtest/gtest.h>

#include <string>

#include "model/attributes/AttributeIds.h"
#include "model/graphics/GCap.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GDashedPen.h"
#include "model/graphics/GJoint.h"
#include "model/graphics/GMiterJoint.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GRasterOperation.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/values/GRectList.h"
#include "writers/pcl5/Pcl5eFixture.h"

namespace pcl5test {
namespace {

// The vector set-up at 600 dots per inch without a halftone matrix: one user unit one
// dot with y downwards, no rotation, pen widths in millimetres, the anchor corner, pen 1,
// pen width 0, transparent data and the whole page as input window.
constexpr char kSetUp[] = "SC0,1.6934,0,-1.6934,2RO0IR0,100,0,100WUAC0,4SP1PW0TD1IW";

class Pcl5eLanguage : public Pcl5eFixture {
 protected:
  void SetUp() override {
    Pcl5eFixture::SetUp();
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
    (void)Bytes();
  }
};

TEST_F(Pcl5eLanguage, TheVectorLanguageIsEnteredOnceAndACursorMoveReturnsToPcl) {
  EXPECT_EQ(Show(BytesOf([&] {
              writer->EnterVectorMode(0);
              writer->EnterVectorMode(0);
            })),
            Show(Esc(std::string("~%B") + kSetUp)));
  EXPECT_EQ(writer->LanguageMode(), GPcl5e::kVector);
  EXPECT_EQ(Show(BytesOf([&] {
              writer->MoveCursor(100, 200, false, false);
              writer->MoveCursor(100, 300, false, false);
              writer->MoveCursor(100, 300, false, false);
              writer->MoveCursor(120, 300, false, false);
            })),
            Show(Esc("~%0A~*p100x200Y~*p300Y~*p120X")));
  // Back in the vector language without a second set-up; the cursor is unknown after.
  EXPECT_EQ(Show(BytesOf([&] {
              writer->SetLanguage(GPcl5e::kVector);
              writer->MoveCursor(120, 300, false, false);
            })),
            Show(Esc("~%B~%0A~*p120x300Y")));
  // A forced coordinate goes out even when it did not change.
  EXPECT_EQ(Show(BytesOf([&] { writer->MoveCursor(120, 300, true, false); })), Show(Esc("~*p120X")));
}

TEST_F(Pcl5eLanguage, ANewPageRepeatsTheSetUp) {
  writer->EnterVectorMode(0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  EXPECT_EQ(Show(BytesOf([&] { writer->EnterVectorMode(0); })), Show(Esc(std::string("~%B") + kSetUp)));
}

TEST_F(Pcl5eLanguage, PenWidthsAreMillimetresOneDotWiderAndSentOnChange) {
  writer->EnterVectorMode(0);
  EXPECT_EQ(BytesOf([&] {
              writer->SetPenWidth(0);
              writer->SetPenWidth(0);
              writer->SetPenWidth(23);
            }),
            "PW0.084PW1.001");
  // The fraction's digits are truncated, not rounded: 2.001 is held as 2.00099993.
  GPen pen(47, nullptr, 0);
  EXPECT_EQ(BytesOf([&] { EXPECT_EQ(writer->SetPen(&pen), 0); }), "PW2.000");
}

TEST_F(Pcl5eLanguage, ASolidPenAfterADashedOneEndsTheDashesOnce) {
  writer->EnterVectorMode(0);
  GDashedPen dashed(new int16_t[3]{30, 10, 5}, 3, 23, nullptr, 0, 0);  // takes the dashes
  EXPECT_EQ(BytesOf([&] { EXPECT_EQ(writer->SetDashedPen(&dashed), 0); }), "PW1.001UL1,30,10,5LT1,1.87,1");
  GPen solid(23, nullptr, 0);
  EXPECT_EQ(BytesOf([&] { EXPECT_EQ(writer->SetPen(&solid), 0); }), "LT");
  EXPECT_EQ(BytesOf([&] { EXPECT_EQ(writer->SetPen(&solid), 0); }), "");
  EXPECT_EQ(writer->DrawFlags() & GPcl5e::kStrokeFlag, GPcl5e::kStrokeFlag);
}

TEST_F(Pcl5eLanguage, LineEndsJoinsAndMiterLimitsBecomeLineAttributes) {
  writer->EnterVectorMode(0);
  struct Case {
    int32_t style;
    const char* sent;
  };
  for (const Case& c : {Case{kRoundCap, "LA1,4"}, Case{kSquareCap, "LA1,2"}, Case{kButtCap, "LA1,1"}, Case{7, ""}}) {
    GCap cap(c.style, 0);
    EXPECT_EQ(BytesOf([&] { (void)writer->SetCap(&cap); }), c.sent);
  }
  // A mitred joint is a joint of its own class (below).
  for (const Case& c : {Case{kRoundJoin, "LA2,4"}, Case{kBevelJoin, "LA2,5"}, Case{kNoJoin, "LA2,6"}, Case{7, ""}}) {
    GJoint joint(c.style, 0);
    EXPECT_EQ(BytesOf([&] { (void)writer->SetJoint(&joint); }), c.sent);
  }
  GMiterJoint miter(3.9F, 0);
  EXPECT_EQ(BytesOf([&] { (void)writer->SetMiterJoint(&miter); }), "LA2,1,3,3");
}

TEST_F(Pcl5eLanguage, ClipsGoOutAsTheInputWindowOnTheNextEntryThatAsksForIt) {
  writer->EnterVectorMode(0);
  GClipToSingleRectangle one(GRect{10, 20, 110, 220}, 0, 1, attr::kClip);
  (void)writer->SetClipToSingleRectangle(&one);
  EXPECT_EQ(BytesOf([&] { writer->EnterVectorMode(0); }), "");  // not asked for
  EXPECT_EQ(BytesOf([&] { writer->EnterVectorMode(GPcl5e::kInputWindowBit); }), "IW9,19,110,220");
  EXPECT_EQ(BytesOf([&] { writer->EnterVectorMode(GPcl5e::kInputWindowBit); }), "");  // sent
  GRectList rects;
  rects.Append(GRect{0, 0, 10, 10});
  rects.Append(GRect{20, 20, 30, 30});
  GClipToRectangle two(rects, 0, 1, attr::kClip);
  (void)writer->SetClipToRectangle(&two);
  writer->EnterPclMode(0, false);
  EXPECT_EQ(Show(BytesOf([&] { writer->EnterVectorMode(GPcl5e::kInputWindowBit); })), Show(Esc("~%BIW")));
}

TEST_F(Pcl5eLanguage, TransparencyChangedAndChangedBackLeavesNothingPending) {
  GRasterOperation opaque(0x00F0, GRasterOperation::kRop3WithTransparency, 0);
  GRasterOperation transparent(0xA0F0, GRasterOperation::kRop3WithTransparency, 0);
  (void)writer->SetRasterOperation(&opaque);
  EXPECT_EQ(writer->VectorPendingMask() & GPcl5e::kTransparencyBit, GPcl5e::kTransparencyBit);
  (void)writer->SetRasterOperation(&transparent);
  EXPECT_EQ(writer->VectorPendingMask(), 0);
  EXPECT_EQ(writer->PclPendingMask(), GPcl5e::kSourceTransparencyBit);  // the source became opaque
  EXPECT_EQ(Show(BytesOf([&] {
              writer->EnterVectorMode(GPcl5e::kTransparencyBit);
              writer->EnterPclMode(GPcl5e::kTransparencyBit | GPcl5e::kSourceTransparencyBit, false);
            })),
            Show(Esc(std::string("~%B") + kSetUp + "~%0A~*v1N")));
}

TEST_F(Pcl5eLanguage, LogicalOperationsGoToBothLanguagesWhenThePrinterHasThem) {
  SetCapabilities({2});
  GRasterOperation rop(0x00CC, GRasterOperation::kRop3, 0);
  (void)writer->SetRasterOperation(&rop);
  writer->EnterVectorMode(0);
  EXPECT_EQ(BytesOf([&] { writer->EnterVectorMode(GPcl5e::kLogicalOperationBit); }), "MC1,204");
  EXPECT_EQ(Show(BytesOf([&] { writer->EnterPclMode(GPcl5e::kLogicalOperationBit, false); })),
            Show(Esc("~%0A~*l204O")));
}

TEST_F(Pcl5eLanguage, APageTransformScalesAndRotatesTheVectorLanguage) {
  SetPageMedia(PaperMedia(1));
  AddPaperNames({{1, "#1B&l2A"}});
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  GTransformAttribute transform(90, GPoint{300, 200}, {2.0F, 2.0F});
  // Scale 2 at 600 dots per inch: 2 / 600 x 1016 x 20000 = 67733 plotter units times
  // 20000; the printable corner at 90 degrees is ((200 - 100 - 6400) / 2, (150 - 300) / 2).
  EXPECT_EQ(Show(BytesOf([&] { EXPECT_EQ(writer->SetTransform(&transform), 0); })),
            Show(Esc("~&a90P~%BWUAC0,4SP1PW0TD1IWSC-3150,3.3866,-75,-3.3866,2RO90IR0,100,0,100")));
  GTransformAttribute outside(0, GPoint{}, {1.0F, 1.0F});
  ASSERT_EQ(EndPage(), 0);
  EXPECT_EQ(BytesOf([&] { EXPECT_EQ(writer->SetTransform(&outside), 0); }), "");
}

// An image's source copy stays the printer's raster operation after the page: the next
// page's text and shapes, which ask for none, would print black. Each page starts from
// the default operation, sent with the first drawing that needs it; a page that kept the
// default sends nothing.
TEST_F(Pcl5eLanguage, EveryPageStartsFromTheDefaultRasterOperation) {
  SetCapabilities({2});
  SetPageMedia(PaperMedia(1));
  AddPaperNames({{1, "#1B&l2A"}});
  GRasterOperation copy(0x00CC, GRasterOperation::kRop3, 0);
  (void)writer->SetRasterOperation(&copy);
  writer->EnterPclMode(GPcl5e::kLogicalOperationBit, false);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  EXPECT_EQ(writer->RasterOperation(), GPcl5e::kDefaultRasterOperation);
  EXPECT_EQ(Show(BytesOf([&] { writer->EnterPclMode(GPcl5e::kLogicalOperationBit, false); })), Show(Esc("~*l240O")));
  EXPECT_NE(BytesOf([&] { writer->EnterVectorMode(GPcl5e::kLogicalOperationBit); }).find("MC1,240"),
            std::string::npos);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  EXPECT_EQ(BytesOf([&] { writer->EnterPclMode(GPcl5e::kLogicalOperationBit, false); }), "");
}

TEST_F(Pcl5eLanguage, ObjectTypesAreSentOnlyInTheManagedColourModes) {
  EXPECT_EQ(BytesOf([&] { writer->SetObjectType(3); }), "");  // colour mode 2
  SetJob(attr::kPrintColorAsGray, 0);
  writer->ConfigureColour();
  ASSERT_EQ(writer->ColourMode(), GPcl5e::kColourMode);
  EXPECT_EQ(Show(BytesOf([&] {
              writer->SetObjectType(3);
              writer->SetObjectType(3);
            })),
            Show(Esc("~&p3S")));
}

TEST_F(Pcl5eLanguage, TemporaryTransparenciesAreUndoneByTheStateTheyLeft) {
  // Pattern transparency 1 is the state: 0 is sent and marked, 0 again nothing, 1 sends 1
  // and clears the mark; the same in the vector language.
  EXPECT_EQ(Show(BytesOf([&] {
              writer->SetPatternTransparency(0);
              writer->SetPatternTransparency(0);
              writer->SetPatternTransparency(1);
              writer->SetPatternTransparency(1);
            })),
            Show(Esc("~*v1O~*v0O")));
  writer->EnterVectorMode(0);
  EXPECT_EQ(BytesOf([&] {
              writer->SetPatternTransparency(0);
              writer->SetPatternTransparency(1);
            }),
            "TR0TR1");
  // The source transparency is always set in PCL.
  EXPECT_EQ(Show(BytesOf([&] {
              writer->SetSourceTransparency(0);
              writer->SetSourceTransparency(1);
            })),
            Show(Esc("~%0A~*v1N~*v0N")));
  EXPECT_EQ(writer->PclPendingMask(), 0);
  EXPECT_EQ(writer->VectorPendingMask(), 0);
}

TEST_F(Pcl5eLanguage, TextRunsTakeCursorMovesIntoTheirOwnBytes) {
  std::string run = "A";
  EXPECT_EQ(BytesOf([&] {
              writer->AppendCursorMove(run, 10, 20, false, false);  // unknown: both
              writer->AppendCursorMove(run, 10, 25, false, false);
              writer->AppendCursorMove(run, 10, 25, true, false);
              writer->AppendCursorMove(run, -3, 25, false, false);
            }),
            "");
  EXPECT_EQ(Show(run), Show(Esc("A~*p10x20Y~*p25Y~*p10X~*p-3X")));
  EXPECT_EQ(BytesOf([&] { writer->MoveCursor(-3, 25, false, false); }), "");  // the printer is there
}

TEST_F(Pcl5eLanguage, PointsFollowThePageTransformIntoPageCoordinates) {
  SetPageMedia(PaperMedia(1));
  AddPaperNames({{1, "#1B&l2A"}});
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  int32_t x = 0;
  int32_t y = 0;
  writer->TransformPoint(1000, 2000, x, y);  // no transform: less the printable origin in x
  EXPECT_EQ(x, 850);
  EXPECT_EQ(y, 2000);
  struct Case {
    int16_t angle;
    int32_t translateX;
    int32_t translateY;
  };
  // Origin (150, 100), extent (4800, 6400), size (5100, 6600), translation (300, 200).
  for (const Case& c : {Case{0, 300, 200}, Case{90, 6551, 150}, Case{180, 4800, 6100}, Case{270, 350, 4650}}) {
    SCOPED_TRACE(c.angle);
    MPersistentObject* graphic = writer->FindState(GPeripheral::kGraphicStateId);
    ASSERT_NE(graphic, nullptr);
    delete graphic->RemoveByClassId(GTransformAttribute::kClassId);
    graphic->Add(new GTransformAttribute(c.angle, GPoint{300, 200}, {0.0F, 2.0F}));
    const GPcl5e::PageTransform t = writer->GetPageTransform();
    EXPECT_EQ(t.scaleX, 1.0F);  // a zero scale counts as 1
    EXPECT_EQ(t.scaleY, 2.0F);
    EXPECT_EQ(t.translateX, c.translateX);
    EXPECT_EQ(t.translateY, c.translateY);
    writer->ScalePoint(7, 7, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 14);
    writer->TransformPoint(10, 10, x, y);
    EXPECT_EQ(x, 10 - 150 + c.translateX);
    EXPECT_EQ(y, 20 + c.translateY);
  }
}

// A page placed on a sheet of several: its graphics come with the placement in their own
// state, which reaches the writer through SetTransform without staying in its current
// graphic state. Text and images take the transform the graphics were placed with, as
// the vector language does, until the page ends.
TEST_F(Pcl5eLanguage, TheTransformGraphicsWerePlacedWithPlacesTextAndImagesToo) {
  SetPageMedia(PaperMedia(1));
  AddPaperNames({{1, "#1B&l2A"}});
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  MPersistentObject* graphic = writer->FindState(GPeripheral::kGraphicStateId);
  ASSERT_NE(graphic, nullptr);
  delete graphic->RemoveByClassId(GTransformAttribute::kClassId);
  graphic->Add(new GTransformAttribute(0, GPoint{150, 100}, {1.0F, 1.0F}));
  GTransformAttribute placed(0, GPoint{3375, 554}, {0.5F, 0.5F});
  ASSERT_EQ(writer->SetTransform(&placed), 0);
  int32_t x = 0;
  int32_t y = 0;
  writer->TransformPoint(1000, 2000, x, y);
  EXPECT_EQ(x, 500 - 150 + 3375);
  EXPECT_EQ(y, 1000 + 554);
  float scaleX = 0;
  float scaleY = 0;
  writer->GetPageScale(scaleX, scaleY);
  EXPECT_EQ(scaleY, 0.5F);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(StartPage(), 0);
  writer->TransformPoint(1000, 2000, x, y);  // the next page starts from its graphic state
  EXPECT_EQ(y, 2000 + 100);
}

}  // namespace
}  // namespace pcl5test
