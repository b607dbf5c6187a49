// The PCL XL writer's paths, primitives, scan lines and graphic state, read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/graphics/GCap.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GRasterOperation.h"
#include "model/values/GRectList.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/pclxl/CheetahFixture.h"

namespace xltest {
namespace {

using Points = std::vector<GPoint>;

// A point list that draws itself as an arc (the arc, chord and scan-line graphics are
// not classes of their own).
class Shape : public GPointListGraphic {
 public:
  using GPointListGraphic::GPointListGraphic;
  // A path that holds a Shape gets its arc operator through this override. The arc and scan-line
  // tests bypass it and call the writer's DrawArc or DrawScanLine on the object directly.
  uint16_t Execute(GPeripheral* peripheral) override { return peripheral->DrawArc(this); }
};

// The array points into the caller's vector, and some tests pass a temporary that dies at the end
// of the statement. Hand the result straight to a graphic's constructor and do not keep it.
GPointListGraphic::PointArray Owned(const Points& points) {
  return {true, points.data(), static_cast<uint32_t>(points.size())};
}

class CheetahDrawing : public CheetahFixture {
 protected:
  // The base SetUp creates the writer, so it has to run first. Each test then starts inside an
  // open page, and a failed assertion here makes gtest skip the test body.
  void SetUp() override {
    CheetahFixture::SetUp();
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
  }

  // Draws through the writer's own method rather than PutCommand, so the dump holds the polygon's
  // operators and nothing of the command chain.
  std::string Polygon(const Points& points) {
    GPolygonGraphic polygon(Owned(points), nullptr, 0);
    return DumpOf([&] { EXPECT_EQ(writer->DrawPolygon(&polygon), 0); });
  }

  // The embedded data of the first operator of the dump's bytes with that name.
  std::vector<uint8_t> DataOf(const std::function<void()>& draw, uint8_t op) {
    // Without this flush, operators still buffered from before would reach the channel during
    // `draw` and be counted as its output.
    XLFlushStream(writer->Stream());
    const size_t before = channel->bytes.size();
    draw();
    XLFlushStream(writer->Stream());
    // The slice begins in mid stream and has no header, so it is parsed as a fragment.
    const Parsed parsed = Parse(std::vector<uint8_t>(channel->bytes.begin() + before, channel->bytes.end()), false);
    for (const Operation& o : parsed.operations) {
      if (o.op == op) return o.data;
    }
    // An absent operator gives an empty vector, which then shows up as a mismatch against the
    // expected bytes.
    return {};
  }
};

// Polygons are closed when they are made: these end on their first point already.
TEST_F(CheetahDrawing, APolygonOfNearPointsIsOneByteRunStartingAtTheCursor) {
  // The run repeats the cursor's point as offset (0,0), so five points take five pairs of bytes,
  // the 10 in the dump.
  const Points points = {{0, 0}, {10, -10}, {120, -10}, {120, 100}, {0, 0}};
  EXPECT_EQ(Polygon(points),
            "NewPath\n"
            "SetCursor Point=s16xy(0,0)\n"
            "LineRelPath NumberOfPoints=u16(5) PointType=ub(1) [data 10]\n"
            "CloseSubPath\n"
            "PaintPath\n");
  GPolygonGraphic polygon(Owned(points), nullptr, 0);
  // Offsets from point to point as signed bytes: (0,0), (10,-10) with 0xF6 for -10, (110,0),
  // (0,110), and (-120,-100) as 0x88 and 0x9C.
  EXPECT_EQ(DataOf([&] { (void)writer->DrawPolygon(&polygon); }, 0x9D),
            (std::vector<uint8_t>{0, 0, 10, 0xF6, 110, 0, 0, 110, 0x88, 0x9C}));
  // The writer tracks the position it has drawn to. The polygon ends on its first point, so both
  // coordinates are back at 0.
  EXPECT_EQ(writer->CurrentX(), 0);
  EXPECT_EQ(writer->CurrentY(), 0);
}

TEST_F(CheetahDrawing, RunsSwitchToBytesAfterSixSmallPointsOnly) {
  // Two points with large offsets stand on either side of the small ones, counting the first
  // point's (0,0) among them. With five small points the figure has 2 + 5 + 2 = 9 points.
  const auto figure = [](int smallPoints) {
    Points points = {{0, 0}, {1000, 0}};
    for (int i = 1; i <= smallPoints; ++i) points.push_back({static_cast<int16_t>(1000 + i), 0});
    points.push_back({0, 1000});
    points.push_back({0, 0});
    return points;
  };
  // Reduces a dump to its relative runs: the point count, then b for PointType 1 (bytes) or w for
  // any other type. The 19 and 13 are the lengths of the two search texts, so each index lands
  // just after the opening bracket.
  const auto runs = [](const std::string& dump) {
    std::string kinds;
    for (size_t at = dump.find("LineRelPath"); at != std::string::npos; at = dump.find("LineRelPath", at + 1)) {
      const size_t count = dump.find("NumberOfPoints=u16(", at) + 19;
      const size_t type = dump.find("PointType=ub(", at) + 13;
      kinds += dump.substr(count, dump.find(')', count) - count) + (dump[type] == '1' ? "b " : "w ");
    }
    return kinds;
  };
  EXPECT_EQ(runs(Polygon(figure(5))), "9w ");
  // The sixth small point makes the change of type worthwhile: the run is cut into 2 wide, 6 byte
  // and 2 wide points, where five small points stayed inside one run of 9.
  EXPECT_EQ(runs(Polygon(figure(6))), "2w 6b 2w ");
  // -128 is not small: the figure stays in 16 bits.
  EXPECT_EQ(runs(Polygon({{0, 0}, {-128, 0}, {0, 0}})), "3w ");
  // The offsets (0,0), (-127,127) and (127,-127) all fit, so this figure goes out in bytes even
  // though it has fewer than six points.
  EXPECT_EQ(runs(Polygon({{0, 0}, {-127, 127}, {0, 0}})), "3b ");
  // A lone point has the offset (0,0) from the cursor, yet it is sent as a 16-bit point.
  EXPECT_EQ(runs(Polygon({{5, 5}})), "1w ");
}

TEST_F(CheetahDrawing, AnOffsetBeyond16BitsIsDrawnToAbsolutely) {
  // From -30000 to 30000 is 60000, more than a signed 16-bit offset can hold, so the run is ended
  // and LinePath names the end point itself. The step (1,1) fits and opens a new relative run; the
  // way back, -60001, breaks it again.
  EXPECT_EQ(Polygon({{-30000, 0}, {30000, 0}, {30001, 1}, {-30000, 0}}),
            "NewPath\n"
            "SetCursor Point=s16xy(-30000,0)\n"
            "LineRelPath NumberOfPoints=u16(1) PointType=ub(1) [data 2]\n"
            "LinePath EndPoint=s16xy(30000,0)\n"
            "LineRelPath NumberOfPoints=u16(1) PointType=ub(3) [data 4]\n"
            "LinePath EndPoint=s16xy(-30000,0)\n"
            "CloseSubPath\n"
            "PaintPath\n");
}

TEST_F(CheetahDrawing, ABezierWithOneSmallSegmentStaysOneWordRun) {
  const Points points = {{0, 0},       {100, 0},    {200, 0},    {300, 0},   {301, 1},
                         {302, 2},     {303, 3},    {400, 400},  {500, 500}, {600, 600}};
  // The first of the ten points becomes the cursor and is not repeated in the run, unlike a
  // polygon's. The other nine form three segments of three points, at four bytes a point 36 bytes,
  // and the curve is not closed.
  GPolyBezierGraphic curve(Owned(points), nullptr, 0);
  EXPECT_EQ(DumpOf([&] { EXPECT_EQ(writer->DrawPolyBezier(&curve), 0); }),
            "NewPath\n"
            "SetCursor Point=s16xy(0,0)\n"
            "BezierRelPath NumberOfPoints=u16(9) PointType=ub(3) [data 36]\n"
            "PaintPath\n");
  // The position moves to the last segment's end point, not to a control point or back to the
  // start.
  EXPECT_EQ(writer->CurrentX(), 600);
}

TEST_F(CheetahDrawing, FlatRectanglesDrawNothingButTheNewPath) {
  // Left and right are both 10, so the width is zero. The path is opened, but neither a rectangle
  // nor a PaintPath follows.
  GRectangleGraphic flat(GRect{10, 10, 10, 50}, nullptr, 0);
  EXPECT_EQ(DumpOf([&] { (void)writer->DrawRectangle(&flat); }), "NewPath\n");
  GRectangleGraphic box(GRect{10, 20, 30, 40}, nullptr, 0);
  EXPECT_EQ(DumpOf([&] { (void)writer->DrawRectangle(&box); }),
            "NewPath\nRectanglePath BoundingBox=s16box(10,20,30,40)\nPaintPath\n");
}

// The box has its centre at (50,25) and radii 50 and 25. The writer takes the angle from the
// centre to the end point as the ellipse's parameter and cuts off the fraction: for (100,50) the
// angle is about 26.6 degrees, giving 50 + 44.7 and 25 + 11.2, so (94,36). That is not where the
// straight ray to (100,50) meets the ellipse.
TEST_F(CheetahDrawing, ArcsEndOnTheEllipseTowardTheirEndPoint) {
  struct Case {
    GPoint end;
    GPoint current;
  };
  // Ends on the centre's axes (left, above, right, below), and off them.
  for (const Case& c : {Case{{0, 25}, {0, 25}}, Case{{50, -100}, {50, 0}}, Case{{200, 25}, {100, 25}},
                        Case{{50, 90}, {50, 50}}, Case{{100, 50}, {94, 36}}}) {
    Shape arc(GRect{0, 0, 100, 50}, 1, nullptr, 0);
    arc.SetFirstExtraPoint({100, 25});
    arc.SetSecondExtraPoint(c.end);
    const std::string dump = DumpOf([&] { (void)writer->DrawArc(&arc); });
    // The operator carries the start point as it was given; the calculation on the ellipse shows
    // in the writer's current position, checked next.
    EXPECT_NE(dump.find("ArcPath BoundingBox=s16box(0,0,100,50) StartPoint=s16xy(100,25)"), std::string::npos);
    EXPECT_EQ(writer->CurrentX(), c.current.x) << c.end.x << "," << c.end.y;
    EXPECT_EQ(writer->CurrentY(), c.current.y) << c.end.x << "," << c.end.y;
  }
  // A flat arc is drawn as nothing, never divided by.
  Shape flat(GRect{5, 5, 5, 50}, 1, nullptr, 0);
  EXPECT_EQ(DumpOf([&] { (void)writer->DrawArc(&flat); }), "NewPath\n");
}

TEST_F(CheetahDrawing, PathsPaintOnceAtTheOutermostLevel) {
  GPathGraphic path(nullptr, 0);
  const Points triangle = {{0, 0}, {10, 0}, {0, 10}, {0, 0}};
  path.Add(new GPolygonGraphic(Owned(triangle), nullptr, 0));
  // No first extra point is set on this arc, so its StartPoint goes out as (0,0).
  GPointListGraphic* arc = new Shape(GRect{0, 0, 100, 50}, 0, nullptr, 0);
  arc->SetSecondExtraPoint({0, 25});
  path.Add(arc);
  // Drawn alone, a polygon writes its own NewPath and PaintPath. Inside a path that pair is
  // written once, around both children, so the triangle and the arc are painted together.
  EXPECT_EQ(DumpOf([&] { EXPECT_EQ(writer->DrawPath(&path), 0); }),
            "NewPath\n"
            "SetCursor Point=s16xy(0,0)\n"
            "LineRelPath NumberOfPoints=u16(4) PointType=ub(1) [data 8]\n"
            "CloseSubPath\n"
            "ArcPath BoundingBox=s16box(0,0,100,50) StartPoint=s16xy(0,0) EndPoint=s16xy(0,25) ArcDirection=ub(0)\n"
            "PaintPath\n");
  // The position after a path is that of its last child, here the arc's end on the left edge of
  // the ellipse.
  EXPECT_EQ(writer->CurrentX(), 0);
  EXPECT_EQ(writer->CurrentY(), 25);
}

TEST_F(CheetahDrawing, ScanLinesCarryGapsAndLengths) {
  // The first point gives the row, 5, in its y; the following points are spans from start to end,
  // here 10 to 20 and 30 to 35.
  Shape line(Owned({{0, 5}, {10, 20}, {30, 35}}), nullptr, 0);
  // A row without spans writes no operator at all, so the dump below holds a single ScanLineRel.
  Shape empty(Owned({{0, 5}}), nullptr, 0);
  EXPECT_EQ(DumpOf([&] {
              (void)writer->BeginScanLines(nullptr);
              (void)writer->DrawScanLine(&line);
              (void)writer->DrawScanLine(&empty);
              (void)writer->EndScanLines(nullptr);
            }),
            "BeginScan\nScanLineRel [data 16]\nEndScan\n");
  // Numbers are low byte first. After the 3 come row 5, start 10, the span count 2 and a single
  // byte 2. Then follow gap 0 with length 10 for the span 10 to 20, and gap 10 with length 5 for
  // 30 to 35.
  EXPECT_EQ(DataOf([&] { (void)writer->DrawScanLine(&line); }, 0xB9),
            (std::vector<uint8_t>{3, 5, 0, 10, 0, 2, 0, 2, 0, 0, 10, 0, 10, 0, 5, 0}));
}

TEST_F(CheetahDrawing, GraphicStateSettersWriteTheirOperators) {
  GCap square(kSquareCap, 0);
  XLFlushStream(writer->Stream());
  const size_t before = channel->bytes.size();
  (void)writer->SetCap(&square);
  XLFlushStream(writer->Stream());
  // Compared as raw bytes, so this checks the coding itself and not just the reader's view of it.
  EXPECT_EQ(channel->bytes.substr(before), std::string("\xC0\x02\xF8\x47\x71"));

  GRectList rects;
  rects.Append(GRect{0, 0, 10, 10});
  rects.Append(GRect{20, 20, 30, 30});
  // Two rectangles cannot go out as a single box, so the clip is built as a path of both and then
  // put in force by SetClipReplace.
  GClipToRectangle twoRects(rects, 1, 0, 0);
  EXPECT_EQ(DumpOf([&] { (void)writer->SetClipToRectangle(&twoRects); }),
            "SetClipMode ClipMode=ub(1)\n"
            "NewPath\n"
            "RectanglePath BoundingBox=s16box(0,0,10,10)\n"
            "RectanglePath BoundingBox=s16box(20,20,30,30)\n"
            "SetClipReplace ClipRegion=ub(1)\n");

  // ROP3 is the low byte of 0xA0CC: 0xCC is 204. The two transparency modes are set to 0 just
  // before PaintPath and put back to 1 after it, so the state that was asked for still holds for
  // the next graphic.
  GRasterOperation transparent(0xA0CC, 1, 0);
  GRectangleGraphic box(GRect{0, 0, 5, 5}, nullptr, 0);
  EXPECT_EQ(DumpOf([&] {
              (void)writer->SetRasterOperation(&transparent);
              (void)writer->DrawRectangle(&box);
            }),
            "SetPatternTxMode TxMode=ub(1)\n"
            "SetSourceTxMode TxMode=ub(1)\n"
            "SetROP ROP3=ub(204)\n"
            "NewPath\n"
            "RectanglePath BoundingBox=s16box(0,0,5,5)\n"
            "SetPatternTxMode TxMode=ub(0)\n"
            "SetSourceTxMode TxMode=ub(0)\n"
            "PaintPath\n"
            "SetPatternTxMode TxMode=ub(1)\n"
            "SetSourceTxMode TxMode=ub(1)\n");
}

TEST_F(CheetahDrawing, AWholePageThroughTheChainIsWellFormed) {
  const Points triangle = {{0, 0}, {10, 0}, {0, 10}, {0, 0}};
  // These graphics go through PutCommand as a job's commands do, where the other tests call the
  // draw methods directly.
  EXPECT_EQ(Put(new GPolygonGraphic(Owned(triangle), nullptr, 0)), 0);
  EXPECT_EQ(Put(new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0)), 0);
  // Page and document have to be ended before Read, which expects a complete stream.
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  const Parsed parsed = Read();
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(PageBody(Dump(parsed)),
            "SetClipMode ClipMode=ub(0)\n"
            "NewPath\n"
            "SetCursor Point=s16xy(0,0)\n"
            "LineRelPath NumberOfPoints=u16(4) PointType=ub(1) [data 8]\n"
            "CloseSubPath\n"
            "PaintPath\n"
            "NewPath\n"
            "RectanglePath BoundingBox=s16box(1,2,3,4)\n"
            "PaintPath\n");
}

}  // namespace
}  // namespace xltest
