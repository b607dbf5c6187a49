// The test interpreter on small streams written by hand from the languages' public
// definitions: where the logical page puts the cursor, how the raster operation combines
// an image with the foreground colour, where the vector language's frame and scaling
// put a filled polygon, and how shadings and user patterns paint.

#include <gtest/gtest.h>

#include <string>

#include "writers/pcl5/reader/Pcl5Interpreter.h"
#include "writers/pcl5/reader/Pcl5Reader.h"

namespace pcl5test {
namespace {

std::string E(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '~') c = '\x1B';
  }
  return out;
}

Printout Printed(const std::string& stream) {
  const Parsed parsed = Parse(E(stream));
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return Interpret(parsed, 50);
}

TEST(Pcl5Interpreter, TheCursorStartsAtTheLogicalPagesEdgeOrTheOneDefined) {
  struct Case {
    std::string setUp;
    double x;
    double width;
    double height;
  };
  // At 600 dots: Letter portrait a quarter inch in, A4 71/300 inch, Letter landscape a
  // fifth, each on its paper; a logical page defined 120 decipoints in, 5880 wide and
  // 7920 high, is printed on a sheet of its own size, as printers take it; a custom size
  // of 5040 by 7200 decipoints is a 7 by 10 inch sheet with the logical page a quarter in.
  const double a4Width = 210 / 25.4 * 600;
  const double a4Height = 297 / 25.4 * 600;
  for (const Case& c : {Case{"~&l2A", 150 + 300, 5100, 6600}, Case{"~&l26A", 142 + 300, a4Width, a4Height},
                        Case{"~&l1O~&l2A", 120 + 300, 6600, 5100},
                        Case{"~&l2A~&a10W" + std::string("\x00\x78\x00\x00\x00\x00\x16\xF8\x1E\xF0", 10),
                             100 + 300, 4900, 6600},
                        Case{"~&f5040i7200J~&l101A", 150 + 300, 4200, 6000}}) {
    SCOPED_TRACE(c.x);
    const Printout printout = Printed(std::string("~E~&u600D") + c.setUp + "~&l0E~*p300x600YA\f");
    ASSERT_TRUE(printout.ok()) << printout.error;
    ASSERT_EQ(printout.pages.size(), 1u);
    const PaintedElement& text = printout.pages[0].elements.at(0);
    EXPECT_EQ(text.text, "A");
    EXPECT_DOUBLE_EQ(text.characters[0].x, c.x);
    EXPECT_DOUBLE_EQ(text.characters[0].y, 600);
    EXPECT_NEAR(printout.pages[0].widthDots, c.width, 0.001);
    EXPECT_NEAR(printout.pages[0].heightDots, c.height, 0.001);
  }
}

// The custom size command without the custom width and length chooses no paper.
TEST(Pcl5Interpreter, ACustomSizeWithoutItsDimensionsIsRefused) {
  EXPECT_FALSE(Printed("~E~&u600D~&l101A~*p300x600YA\f").ok());
  EXPECT_FALSE(Printed("~E~&u600D~&f5040I~&l101A~*p300x600YA\f").ok());
}

// A logical page definition sets the margins back: the top margin is half an inch again.
TEST(Pcl5Interpreter, ALogicalPageDefinitionSetsTheTopMarginBack) {
  const Printout printout = Printed("~E~&u600D~&l2A~&l0E~&a10W" +
                                    std::string("\x00\x78\x00\x00\x00\x00\x16\xF8\x1E\xF0", 10) +
                                    "~*p300x600YA\f");
  ASSERT_TRUE(printout.ok()) << printout.error;
  ASSERT_EQ(printout.pages.size(), 1u);
  EXPECT_DOUBLE_EQ(printout.pages[0].elements.at(0).characters[0].y, 300 + 600);
}

// A two-pixel image of direct colours under a green foreground: the default operation
// (texture or source) mixes the green in, source copy paints the pixels as they are.
TEST(Pcl5Interpreter, AnImageIsPaintedThroughTheRasterOperationWithTheForeground) {
  const std::string palette = "~*v6W" + std::string("\x02\x03\x08\x08\x08\x08", 6) +
                              "~*v20a160b60c2I~*v2S";  // colour 2 green, the foreground
  const std::string image = "~*p600x600Y~*r2s1t1A~*b0M~*b6W" + std::string("\x00\x00\xA0\xFF\x00\x00", 6) + "~*rC";
  struct Case {
    const char* operation;
    Rgb first;
  };
  for (const Case& c : {Case{"", Rgb{20, 160, 188}}, Case{"~*l204O", Rgb{0, 0, 160}}}) {
    SCOPED_TRACE(c.operation);
    const Printout printout = Printed("~E~&u600D~&l2A" + palette + c.operation + image + "\f");
    ASSERT_TRUE(printout.ok()) << printout.error;
    ASSERT_EQ(printout.pages.size(), 1u);
    const PaintedElement& painted = printout.pages[0].elements.at(0);
    ASSERT_EQ(painted.kind, PaintedElement::Kind::kImage);
    ASSERT_EQ(painted.pixels.size(), 2u);
    EXPECT_EQ(painted.pixels[0], c.first);
    EXPECT_EQ(painted.box.left, 150 + 600);
  }
}

// The frame's anchor is the cursor at ESC*c0T; P1 at its top left by IR; one user unit a
// dot, y downwards, by the point-factor scaling.
TEST(Pcl5Interpreter, AVectorPolygonLandsInTheFrameThroughTheScaling) {
  const Printout printout = Printed(
      "~E~&u600D~&l2A~&l0E~*c5760x7680Y~*p0x100Y~*c0T~%1BIN;SC0,1.6933,0,-1.6933,2;IR0,100,0,100;"
      "SP1;PC1,30,90,200;PU600,1800;PM0;PD1800,1800,1800,2400,600,2400,600,1800;PM2;FP0;~%0A\f");
  ASSERT_TRUE(printout.ok()) << printout.error;
  ASSERT_EQ(printout.pages.size(), 1u);
  const PaintedElement& fill = printout.pages[0].elements.at(0);
  EXPECT_EQ(fill.kind, PaintedElement::Kind::kFill);
  EXPECT_EQ(fill.colour, (Rgb{30, 90, 200}));
  EXPECT_NEAR(fill.box.left, 150 + 600, 0.5);
  EXPECT_NEAR(fill.box.top, 100 + 1800, 0.5);
  EXPECT_NEAR(fill.box.right, 150 + 1800, 0.5);
  EXPECT_NEAR(fill.box.bottom, 100 + 2400, 0.5);
  EXPECT_EQ(printout.pages[0].picture->AtDots(150 + 1200, 100 + 2100), (Rgb{30, 90, 200}));
}

// A 2 x 2 checkerboard downloaded as pattern 5 paints half the dots in PCL text and as a
// vector fill type; pattern 9, never downloaded, paints solid as the printer does and is
// recorded; a 25% shading leaves three quarters white.
TEST(Pcl5Interpreter, UserPatternsPaintTheirDownloadedDotsAndAnUndownloadedOneSolid) {
  const std::string checkerboard =
      "~*c5G~*c14W" + std::string("\x14\x00\x01\x00\x00\x02\x00\x02\x02\x58\x02\x58\x80\x40", 14);
  const Printout printout = Printed(
      "~E~&u600D~&l2A~&l0E" + checkerboard +
      "~*p600x600Y~*c5G~*v4TA~*p1200x600Y~*c9G~*v4TB~*v0T"
      "~*c5760x7680Y~*p0x100Y~*c0T~%1BIN;SC0,1.6933,0,-1.6933,2;IR0,100,0,100;SP1;PU600,1800;PM0;"
      "PD1800,1800,1800,2400,600,2400,600,1800;PM2;FT22,5;FP0;FT22,9;FP0;FT10,25;FP0;~%0A\f");
  ASSERT_TRUE(printout.ok()) << printout.error;
  ASSERT_EQ(printout.pages.size(), 1u);
  const std::vector<PaintedElement>& elements = printout.pages[0].elements;
  ASSERT_EQ(elements.size(), 5u);
  struct Expected {
    PaintedElement::Kind kind;
    double lightness;
  };
  const Expected expected[] = {{PaintedElement::Kind::kText, 0.5},
                               {PaintedElement::Kind::kText, 0},
                               {PaintedElement::Kind::kFill, 0.5},
                               {PaintedElement::Kind::kFill, 0},
                               {PaintedElement::Kind::kFill, 0.75}};
  for (size_t i = 0; i < elements.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(elements[i].kind, expected[i].kind);
    EXPECT_GT(elements[i].painted.pixels, 0);
    EXPECT_NEAR(elements[i].painted.Mean(), expected[i].lightness, 0.01);
  }
  ASSERT_EQ(printout.patternSelections.size(), 4u);
  const std::pair<int, bool> selections[] = {{5, true}, {9, false}, {5, true}, {9, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(printout.patternSelections[i].id, selections[i].first) << i;
    EXPECT_EQ(printout.patternSelections[i].downloaded, selections[i].second) << i;
  }
  EXPECT_EQ(printout.patternSelections[3].command, "FT22,9");
}

}  // namespace
}  // namespace pcl5test
