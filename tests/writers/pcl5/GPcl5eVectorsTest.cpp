// The PCL 5 writer's vector paths, every stream read back command by command with the
// tests' own PCL 5 reader: polygons through the polygon buffer and their reuse, paths of
// several figures, polylines, Bezier runs, arcs, chords, pies and ellipses, rectangles
// stroked, filled and clipped, rounded rectangles and scan lines.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GFillMode.h"
#include "model/graphics/GNoBrush.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/values/GRectList.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/reader/Pcl5Reader.h"

namespace pcl5test {
namespace {

using Lines = std::vector<std::string>;
using PointVector = std::vector<GPoint>;

GPointListGraphic::PointArray OwnedPoints(const PointVector& points) {
  return {true, points.data(), static_cast<uint32_t>(points.size())};
}

// A point list drawn as the operation it is given (arcs, chords, pies, ellipses, round
// rectangles, polylines and scan lines are no classes of their own).
class VectorShape : public GPointListGraphic {
 public:
  using Draw = uint16_t (GPeripheral::*)(GGraphic*);
  VectorShape(Draw draw, const GRect& bounds, const PointVector& points = {})
      : GPointListGraphic(bounds, OwnedPoints(points), nullptr, 0), draw_(draw) {}
  uint16_t Execute(GPeripheral* peripheral) override { return (peripheral->*draw_)(this); }

 private:
  Draw draw_;
};

class Pcl5eVectors : public Pcl5eFixture {
 protected:
  void SetUp() override {
    Pcl5eFixture::SetUp();
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
    writer->EnterVectorMode(0);  // the set-up of the page is not what these tests look at
    (void)Bytes();
  }

  // The commands the action writes, read with the reader from the language the writer
  // is in; the stream must be well formed and end in the language the writer is left in.
  Lines Commands(const std::function<void()>& action) {
    const Language start = writer->LanguageMode() == GPcl5e::kVector ? Language::kVector : Language::kPcl;
    const Parsed parsed = Parse(BytesOf(action), start);
    EXPECT_TRUE(parsed.ok()) << Dump(parsed);
    EXPECT_EQ(parsed.endLanguage == Language::kVector, writer->LanguageMode() == GPcl5e::kVector);
    return parsed.Lines();
  }

  void StrokeOnly() {
    GPen pen(1, nullptr, 0);
    GNoBrush noBrush;
    (void)writer->SetPen(&pen);
    (void)writer->SetNoBrush(&noBrush);
  }
  void FillOnly() {
    GNoPen noPen;
    GBrush brush(nullptr, 0);
    (void)writer->SetNoPen(&noPen);
    (void)writer->SetBrush(&brush);
  }
  void StrokeAndFill() {
    GPen pen(1, nullptr, 0);
    GBrush brush(nullptr, 0);
    (void)writer->SetPen(&pen);
    (void)writer->SetBrush(&brush);
  }
  Lines Polygon(const PointVector& points) {
    GPolygonGraphic polygon(OwnedPoints(points), nullptr, 0);
    return Commands([&] { EXPECT_EQ(writer->DrawPolygon(&polygon), 0); });
  }
  Lines Shape(VectorShape::Draw draw, const GRect& bounds, const PointVector& points = {}) {
    VectorShape shape(draw, bounds, points);
    return Commands([&] { EXPECT_EQ(shape.Execute(writer.get()), 0); });
  }
  Lines Rectangle(const GRect& bounds) {
    GRectangleGraphic rectangle(bounds, nullptr, 0);
    return Commands([&] { EXPECT_EQ(writer->DrawRectangle(&rectangle), 0); });
  }
};

const PointVector kTriangle = {{100, 100}, {300, 100}, {200, 300}};

TEST_F(Pcl5eVectors, AFilledPolygonGoesThroughThePolygonBufferAndIsReusedWhenDrawnAgain) {
  FillOnly();
  // Closed at construction by its last point put in front.
  const Lines full = {"PE =<200,300", "PM0", "PE 0,0 -100,-200 200,0 -100,200 0,0", "PM2", "FP0"};
  EXPECT_EQ(Polygon(kTriangle), full);
  EXPECT_TRUE(writer->HasRememberedPolygon());
  EXPECT_EQ(Polygon(kTriangle), (Lines{"FP0"}));
  // Another polygon is sent whole, and then it is the one remembered.
  const Lines other = Polygon({{0, 0}, {10, 0}, {0, 10}});
  EXPECT_EQ(other.size(), 5u);
  EXPECT_EQ(other.at(1), "PM0");
  EXPECT_EQ(Polygon(kTriangle), full);
  // The fill rule goes with the fill.
  GFillMode winding(1, 0);
  (void)writer->SetFillMode(&winding);
  EXPECT_EQ(Polygon(kTriangle), (Lines{"FP1"}));
}

TEST_F(Pcl5eVectors, AStrokedAndFilledPolygonFillsThenStrokesItsOutline) {
  StrokeAndFill();
  EXPECT_EQ(Polygon(kTriangle), (Lines{"PE =<200,300", "PM0", "PE 0,0 -100,-200 200,0 -100,200 0,0", "PM2", "FP0", "EP"}));
  EXPECT_EQ(Polygon(kTriangle), (Lines{"FP0", "EP"}));
}

TEST_F(Pcl5eVectors, APathOfTwoFiguresIsOnePolygonFilledOnce) {
  StrokeAndFill();
  GPathGraphic path(nullptr, 0);
  path.Add(new GPolygonGraphic(OwnedPoints(kTriangle), nullptr, 0));
  path.Add(new GRectangleGraphic(GRect{10, 20, 110, 70}, nullptr, 0));
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->DrawPath(&path), 0); }),
            (Lines{"PE =<200,300", "PM0", "PE 0,0 -100,-200 200,0 -100,200 0,0", "PM1", "PE =<10,20",
                   "PE 100,0 0,50 -100,0 0,-50", "PM2", "FP0", "EP"}));
  EXPECT_EQ(writer->PolygonFlags(), 0);
  // A polygon of a path is not remembered: the buffer holds the whole path.
  EXPECT_FALSE(writer->HasRememberedPolygon());
  // A path with nothing in it neither opens nor fills a polygon.
  GPathGraphic empty(nullptr, 0);
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->DrawPath(&empty), 0); }), Lines{});
}

TEST_F(Pcl5eVectors, AChannelFailureWhileAPathDrawsIsThePathsAnswer) {
  StrokeAndFill();
  // A polygon longer than the stream's buffer flushes it while the path draws.
  PointVector zigzag;
  for (int16_t i = 0; i < 4000; ++i) zigzag.push_back(GPoint{static_cast<int16_t>(i), static_cast<int16_t>(i % 2 * 1000)});
  GPathGraphic path(nullptr, 0);
  path.Add(new GPolygonGraphic(OwnedPoints(zigzag), nullptr, 0));
  channel->writeStatus = 601;
  EXPECT_EQ(writer->DrawPath(&path), 601);
  EXPECT_EQ(writer->TakeStatus(), 601);  // kept for the rest of the job
}

TEST_F(Pcl5eVectors, AStrokedPathOfPolylinesDrawsEachAsItGoes) {
  StrokeOnly();
  GPathGraphic path(nullptr, 0);
  auto* line = new VectorShape(&GPeripheral::DrawPolyline, GRect{}, {{10, 10}, {20, 30}});
  line->SetFirstExtraPoint(GPoint{0, 0});
  path.Add(line);
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->DrawPath(&path), 0); }), (Lines{"PE =<0,0", "PE 10,10 10,20"}));
  // The path asks for a fill itself.
  path.SetFlag();
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->DrawPath(&path), 0); }),
            (Lines{"PE =<0,0", "PM0", "PE 10,10 10,20", "PM2", "EP"}));
}

TEST_F(Pcl5eVectors, APolylineToContinuesFromWhereTheVectorPenStopped) {
  StrokeOnly();
  // A full ellipse starts and ends at the top of its bounds.
  const Lines ellipse = Shape(&GPeripheral::DrawEllipse, GRect{0, 0, 200, 100});
  ASSERT_EQ(ellipse.size(), 6u);
  EXPECT_EQ(ellipse[0], "PU100,0");
  EXPECT_EQ(ellipse[1], "PM0");
  EXPECT_EQ(ellipse[2], "PD");
  EXPECT_EQ(ellipse[4], "PM2");
  EXPECT_EQ(ellipse[5], "EP");
  // Four segments: twelve points after the start, the last back at the top.
  const Parsed bezier = Parse(ellipse[3], Language::kVector);
  ASSERT_EQ(bezier.commands.size(), 1u);
  const Command& bz = bezier.commands[0];
  ASSERT_EQ(bz.parameters.size(), 24u);
  EXPECT_EQ(bz.Parameter(4), 200);  // the right extreme
  EXPECT_EQ(bz.Parameter(5), 50);
  EXPECT_EQ(bz.Parameter(22), 100);
  EXPECT_EQ(bz.Parameter(23), 0);
  // The PCL cursor moving in between does not move the vector pen.
  VectorShape line(&GPeripheral::DrawPolylineTo, GRect{}, {{150, 0}, {150, 20}});
  EXPECT_EQ(Commands([&] {
              writer->MoveCursor(7, 7, false, false);
              EXPECT_EQ(writer->DrawPolylineTo(&line), 0);
            }),
            (Lines{"ESC%0A", "ESC*p7X", "ESC*p7Y", "ESC%B", "PE 50,0 0,20"}));
  EXPECT_EQ(Shape(&GPeripheral::DrawPolylineTo, GRect{}, {}), Lines{});
}

TEST_F(Pcl5eVectors, ArcsChordsAndPiesAreBezierCurvesBetweenTheirRadialPoints) {
  StrokeOnly();
  const GRect circle{0, 0, 200, 200};
  const auto arcOf = [&](VectorShape::Draw draw) {
    VectorShape shape(draw, circle);
    shape.SetFirstExtraPoint(GPoint{100, 0});     // the top
    shape.SetSecondExtraPoint(GPoint{300, 100});  // toward the right
    shape.SetKind(0);                            // from the second point
    return Commands([&] { EXPECT_EQ(shape.Execute(writer.get()), 0); });
  };
  // A quarter turn: one segment from the top to the right extreme.
  const Lines arc = arcOf(&GPeripheral::DrawArc);
  ASSERT_EQ(arc.size(), 3u);
  EXPECT_EQ(arc[0], "PU100,0");
  EXPECT_EQ(arc[1], "PD");
  EXPECT_EQ(arc[2].substr(0, 2), "BZ");
  EXPECT_EQ(arc[2].substr(arc[2].size() - 8), ",200,100");
  EXPECT_EQ(Parse(arc[2], Language::kVector).commands.at(0).parameters.size(), 6u);

  const Lines chord = arcOf(&GPeripheral::DrawChord);
  EXPECT_EQ(chord, (Lines{"PU100,0", "PM0", "PD", arc[2], "PD100,0", "PM2", "EP"}));
  const Lines pie = arcOf(&GPeripheral::DrawPie);
  EXPECT_EQ(pie, (Lines{"PU100,100", "PM0", "PD100,0", "PD", arc[2], "PD100,100", "PM2", "EP"}));
}

TEST_F(Pcl5eVectors, BezierRunsStartWithAPenUpMoveAndCloseWhenAskedTo) {
  StrokeOnly();
  const PointVector points = {{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}};
  GPolyBezierGraphic open(OwnedPoints(points), nullptr, 0);
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->DrawPolyBezier(&open), 0); }),
            (Lines{"PU0,0", "PD", "BZ1,2,3,4,5,6,7,8,9,10,11,12"}));
  GPolyBezierGraphic closed(OwnedPoints(points), nullptr, 0);
  closed.SetClosed(true);
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->DrawPolyBezier(&closed), 0); }),
            (Lines{"PU0,0", "PM0", "PD", "BZ1,2,3,4,5,6,7,8,9,10,11,12", "PM2", "EP"}));
  GPolyBezierGraphic none(OwnedPoints({{0, 0}, {1, 1}}), nullptr, 0);
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->DrawPolyBezier(&none), 0); }), Lines{});
}

TEST_F(Pcl5eVectors, AStrokedRectangleIsAClosedPolygonAndAFilledOneARectangleFill) {
  StrokeOnly();
  EXPECT_EQ(Rectangle(GRect{10, 20, 110, 70}),
            (Lines{"PE =<10,20", "PM0", "PE 100,0 0,50 -100,0 0,-50", "PM2", "EP"}));
  EXPECT_EQ(Rectangle(GRect{10, 20, 10, 70}), Lines{});  // no width
  FillOnly();
  EXPECT_EQ(Rectangle(GRect{10, 20, 110, 70}), (Lines{"PU10,20", "RR100,50.0"}));
  // A rectangle fill uses the polygon buffer: a polygon drawn before is sent again.
  EXPECT_EQ(Polygon(kTriangle).size(), 5u);
  EXPECT_EQ(Rectangle(GRect{10, 20, 110, 70}).size(), 2u);
  EXPECT_EQ(Polygon(kTriangle).size(), 5u);
  // Printers that fill rectangles of their own do so without the buffer.
  SetCapabilities({8});
  EXPECT_EQ(Rectangle(GRect{10, 20, 110, 70}), (Lines{"PU10,20", "RQ100,50"}));
}

TEST_F(Pcl5eVectors, AFilledRectangleIsCutToAOneRectangleClipWithoutTheWindow) {
  FillOnly();
  GClipToSingleRectangle clip(GRect{50, 0, 500, 500}, 0, 1, attr::kClip);
  (void)writer->SetClipToSingleRectangle(&clip);
  EXPECT_EQ(Rectangle(GRect{10, 20, 110, 70}), (Lines{"PU50,20", "RR60,50.0"}));
  EXPECT_EQ(Rectangle(GRect{600, 20, 700, 70}), Lines{});  // wholly outside
  // A polygon sends the clip window; the next rectangle fill resets it in its own
  // instruction, and the polygon after that sends it again.
  const Lines polygon = Polygon(kTriangle);
  ASSERT_FALSE(polygon.empty());
  EXPECT_EQ(polygon[0], "IW49,-1,500,500");
  EXPECT_EQ(Rectangle(GRect{10, 20, 110, 70}), (Lines{"IW", "PU50,20", "RR60,50.0"}));
  EXPECT_EQ(Polygon({{0, 0}, {5, 0}, {0, 5}}).at(0), "IW49,-1,500,500");
  // The pen stays at the corner of the part that was filled.
  EXPECT_EQ(Rectangle(GRect{10, 20, 110, 70}), (Lines{"IW", "PU50,20", "RR60,50.0"}));
  EXPECT_EQ(Shape(&GPeripheral::DrawPolylineTo, GRect{}, {{60, 20}}), (Lines{"IW49,-1,500,500", "PE 10,0"}));
}

TEST_F(Pcl5eVectors, UnderSeveralClipRectanglesARectangleIsDrawnWithinEach) {
  FillOnly();
  GRectList rects;
  rects.Append(GRect{10, 10, 30, 30});
  rects.Append(GRect{50, 50, 200, 200});
  rects.Append(GRect{300, 300, 400, 400});  // misses the rectangle
  auto* clip = new GClipToRectangle(rects, 0, 1, attr::kClip);
  writer->FindState(GPeripheral::kGraphicStateId)->Add(clip);
  (void)writer->SetClipToRectangle(clip);
  EXPECT_EQ(Rectangle(GRect{0, 0, 100, 100}), (Lines{"PU10,10", "RR20,20.0", "PU50,50", "RR50,50.0"}));
}

TEST_F(Pcl5eVectors, RoundRectanglesUseArcsForRoundCornersAndBeziersForOthers) {
  StrokeOnly();
  const auto rounded = [&](GPoint corner) {
    VectorShape shape(&GPeripheral::DrawRoundRectangle, GRect{0, 0, 100, 60});
    shape.SetThirdExtraPoint(corner);
    return Commands([&] { EXPECT_EQ(shape.Execute(writer.get()), 0); });
  };
  EXPECT_EQ(rounded(GPoint{20, 20}),
            (Lines{"PU10,0", "PM0", "PD90,0", "AA90,10,90", "PD100,50", "AA90,50,90", "PD10,60", "AA10,50,90",
                   "PD0,10", "AA10,10,90", "PD90,0", "PM2", "EP"}));
  // Control points 0.46 of the corner radii from the corners.
  EXPECT_EQ(rounded(GPoint{40, 20}),
            (Lines{"PU20,0", "PM0", "PD80,0", "BZ90,0,100,4,100,10", "PD100,50", "BZ100,55,90,60,80,60", "PD20,60",
                   "BZ9,60,0,55,0,50", "PD0,10", "BZ0,4,9,0,20,0", "PD80,0", "PM2", "EP"}));
  // The vector pen is left where the outline ends.
  EXPECT_EQ(Shape(&GPeripheral::DrawPolylineTo, GRect{}, {{80, 10}}), (Lines{"PE 0,10"}));
}

TEST_F(Pcl5eVectors, ScanLinesAreThinRectangleFillsCutToTheClip) {
  FillOnly();
  const auto scanLine = [&](const PointVector& points) {
    return Shape(&GPeripheral::DrawScanLine, GRect{}, points);
  };
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->BeginScanLines(nullptr), 0); }), Lines{});
  // 1.9 dots high at page scale 1, its single-precision value cut to one decimal.
  EXPECT_EQ(scanLine({{0, 40}, {10, 20}, {30, 60}}), (Lines{"PU10,40", "RR10,1.8", "PU30,40", "RR30,1.8"}));
  GClipToSingleRectangle clip(GRect{15, 0, 50, 100}, 0, 1, attr::kClip);
  (void)writer->SetClipToSingleRectangle(&clip);
  EXPECT_EQ(scanLine({{0, 40}, {10, 20}, {30, 60}, {55, 70}}), (Lines{"PU15,40", "RR5,1.8", "PU30,40", "RR20,1.8"}));
  EXPECT_EQ(scanLine({{0, 100}, {10, 20}}), Lines{});  // below the clip
  EXPECT_EQ(Commands([&] { EXPECT_EQ(writer->EndScanLines(nullptr), 0); }), Lines{});
}

TEST_F(Pcl5eVectors, AScanLineUnderAVanishingPageScaleKeepsAFiniteHeight) {
  FillOnly();
  writer->FindState(GPeripheral::kGraphicStateId)->Add(new GTransformAttribute(0, GPoint{}, {0.001F, 0.001F}));
  EXPECT_EQ(Shape(&GPeripheral::DrawScanLine, GRect{}, {{0, 40}, {10, 20}}), (Lines{"PU10,40", "RR10,190.0"}));
}

}  // namespace
}  // namespace pcl5test
