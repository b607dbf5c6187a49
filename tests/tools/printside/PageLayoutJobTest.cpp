// Where each page of a sample job lands on the sheet the printer prints, read back from the
// job as an interpreter reads it: for every sheet side, which page numbers it holds, in
// which cell, at what scale, and the page's paper centred in its cell; fit to another
// paper, scaling, and the watermark on its page or cell. The expectations come from the
// page filters' rules (cells, fill orders, booklet signatures, fit arithmetic), never
// from the code under test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FilterChainFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/media/GMedia.h"
#include "writers/postscript/Ghostscript.h"

namespace printsidetest {
namespace layoutjob {

using filterjob::Chosen;
using filterjob::FilterChainJobTest;
using filterjob::SelectWatermark;
using filterjob::SettingsEdit;

constexpr uint16_t kTextData = 0xAB;
constexpr uint16_t kPoint = 0x4C;
constexpr uint16_t kPageOrigin = 0x2A;
constexpr uint16_t kPageAngle = 0x29;
constexpr uint16_t kPageScale = 0x2B;
constexpr uint16_t kXSpacing = 0xAF;
constexpr uint16_t kYSpacing = 0xB0;
constexpr int16_t kDpi = 600;
// 1/100 inch.
constexpr double kPlacementTolerance = kDpi / 100.0;
constexpr int16_t kLetter = 1;
constexpr int16_t kA4 = 9;
const std::u16string kWatermark = u"Confidential";

struct Point {
  double x = 0;
  double y = 0;
};

// The current transformation of a PCL XL page: device = (a x + c y + e, b x + d y + f).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Point Apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  // This transformation applied after `inner`.
  Affine After(const Affine& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
  double Scale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

// A text run as printed: its text, where its first character's origin lands and where the
// run ends (after the last advance), in sheet dots, and the transformation it was drawn with.
struct PrintedText {
  std::u16string text;
  Point start;
  Point end;
  Affine ctm;
};

struct SheetSide {
  std::vector<PrintedText> texts;

  std::vector<const PrintedText*> PageNumbers() const {
    std::vector<const PrintedText*> numbers;
    for (const PrintedText& text : texts) {
      if (text.text.starts_with(u"Page ")) numbers.push_back(&text);
    }
    return numbers;
  }
  std::vector<int> Pages() const {
    std::vector<int> pages;
    for (const PrintedText* number : PageNumbers()) pages.push_back(PageOf(*number));
    return pages;
  }
  const PrintedText* Find(const std::u16string& text) const {
    for (const PrintedText& printed : texts) {
      if (printed.text == text) return &printed;
    }
    return nullptr;
  }
  static int PageOf(const PrintedText& number) { return std::atoi(std::string(number.text.begin() + 5, number.text.end()).c_str()); }
};

std::u16string TextOf(const xltest::Operation& operation) {
  std::u16string text;
  if (const xltest::Attribute* data = operation.Find(kTextData)) {
    for (const double unit : data->value.numbers) text.push_back(static_cast<char16_t>(unit));
  }
  return text;
}

Point PointOf(const xltest::Operation& operation, uint16_t id) {
  const xltest::Attribute* attribute = operation.Find(id);
  if (attribute == nullptr || attribute->value.numbers.size() < 2) return {};
  return {attribute->value.numbers[0], attribute->value.numbers[1]};
}

double SumOf(const xltest::Operation& operation, uint16_t id) {
  const xltest::Attribute* attribute = operation.Find(id);
  double sum = 0;
  if (attribute != nullptr) {
    for (const double value : attribute->value.numbers) sum += value;
  }
  return sum;
}

// Follows the page transformation and the cursor as an interpreter does, side by side.
std::vector<SheetSide> ReadSides(const xltest::Parsed& parsed) {
  std::vector<SheetSide> sides;
  Affine ctm;
  std::vector<Affine> saved;
  Point cursor;
  for (const xltest::Operation& operation : parsed.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "BeginPage") {
      sides.emplace_back();
      ctm = Affine();
      saved.clear();
    } else if (name == "SetPageDefaultCTM") {
      ctm = Affine();
    } else if (name == "SetPageOrigin") {
      const Point origin = PointOf(operation, kPageOrigin);
      ctm = ctm.After(Affine{1, 0, 0, 1, origin.x, origin.y});
    } else if (name == "SetPageScale") {
      const Point scale = PointOf(operation, kPageScale);
      ctm = ctm.After(Affine{scale.x, 0, 0, scale.y, 0, 0});
    } else if (name == "SetPageRotation") {
      const double radians = operation.Number(kPageAngle) * std::numbers::pi / 180.0;
      ctm = ctm.After(Affine{std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0});
    } else if (name == "PushGS") {
      saved.push_back(ctm);
    } else if (name == "PopGS" && !saved.empty()) {
      ctm = saved.back();
      saved.pop_back();
    } else if (name == "SetCursor") {
      cursor = PointOf(operation, kPoint);
    } else if (name == "SetCursorRel") {
      const Point step = PointOf(operation, kPoint);
      cursor = {cursor.x + step.x, cursor.y + step.y};
    } else if (name == "Text" && !sides.empty()) {
      const Point end{cursor.x + SumOf(operation, kXSpacing), cursor.y + SumOf(operation, kYSpacing)};
      sides.back().texts.push_back({TextOf(operation), ctm.Apply(cursor.x, cursor.y), ctm.Apply(end.x, end.y), ctm});
      cursor = end;
    }
  }
  return sides;
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  Point Centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
  bool Holds(const Point& p, double slack = 0) const {
    return p.x >= left - slack && p.x <= right + slack && p.y >= top - slack && p.y <= bottom + slack;
  }
};

// Where a page's paper lands: its corners through the transformation it was drawn with.
// A page draws from its printable origin, so its paper's corner lies at minus that origin.
Box PaperBox(const Affine& ctm, const GMedia& page) {
  const double left = -page.PrintableOrigin().x;
  const double top = -page.PrintableOrigin().y;
  const double right = left + page.Size().x;
  const double bottom = top + page.Size().y;
  const Point corners[] = {ctm.Apply(left, top), ctm.Apply(right, top), ctm.Apply(left, bottom),
                           ctm.Apply(right, bottom)};
  Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Point& p : corners) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
  }
  return box;
}

// The grid the n-up rules choose for a portrait sheet: rows, columns, and whether the
// sheet is turned for it.
struct Grid {
  int rows;
  int columns;
  bool turned;
};

Grid GridFor(int pagesPerSheet) {
  switch (pagesPerSheet) {
    case 2: return {1, 2, true};
    case 4: return {2, 2, false};
    case 6: return {2, 3, true};
    case 9: return {3, 3, false};
    default: return {4, 4, false};
  }
}

// The cells of the grid on the sheet, in the fill order: each cell's share of the
// printable area (with 30 dots between rows and columns), 2 dots in on every side.
std::vector<Box> CellsFor(const Grid& grid, int order, const GMedia& sheet) {
  const double width = sheet.Size().x;
  const double height = sheet.Size().y;
  const GPoint origin = sheet.PrintableOrigin();
  const GPoint far = sheet.FarMargins();
  const int cellWidth = static_cast<int>((width - 30.0 * (grid.columns - 1) - origin.x - far.x) / grid.columns) - 4;
  const int cellHeight = static_cast<int>((height - 30.0 * (grid.rows - 1) - origin.y - far.y) / grid.rows) - 4;
  const bool columnsFirst = order == 1 || order == 3;
  const bool rightToLeft = order == 2 || order == 3;
  std::vector<Box> cells;
  for (int outer = 0; outer < (columnsFirst ? grid.columns : grid.rows); ++outer) {
    for (int inner = 0; inner < (columnsFirst ? grid.rows : grid.columns); ++inner) {
      const int row = columnsFirst ? inner : outer;
      const int step = columnsFirst ? outer : inner;
      const int column = rightToLeft ? grid.columns - 1 - step : step;
      const double x = column * (cellWidth + 30) + origin.x + 2;
      const double y = row * (cellHeight + 30) + origin.y + 2;
      cells.push_back({x, y, x + cellWidth, y + cellHeight});
    }
  }
  return cells;
}

// Booklet signatures, outermost sheet first: sheet side by side, the two pages of each
// side (left, right), for a document padded to a multiple of four.
std::vector<std::vector<int>> BookletSides(int pages, bool rightBinding) {
  const int n = (pages + 3) / 4 * 4;
  std::vector<std::vector<int>> sides;
  for (int i = 0; i < n / 2; ++i) {
    const int front = i + 1;
    const int back = n - i;
    const bool even = i % 2 == 0;
    sides.push_back(even != rightBinding ? std::vector<int>{back, front} : std::vector<int>{front, back});
  }
  return sides;
}

// On each Z410 model (its PCL XL writer).
class PageLayoutJobTest : public FilterChainJobTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Model() const override { return GetParam(); }

  // The medium of the code as the printer's model describes it, at 600 dpi, turned or not.
  GMedia MediaOf(int16_t code, int32_t rotation) {
    const printside::PrintSession session;
    printside::PrintJob job(printer_);
    EXPECT_TRUE(job.UseDevMode({})) << job.Problem();
    std::unique_ptr<GMedia> media =
        job.Driver() == nullptr ? nullptr : job.Driver()->MediaForCodeAt(code, rotation, kDpi, kDpi);
    EXPECT_NE(media, nullptr) << code;
    return media ? *media : GMedia();
  }

  // Prints the sample document with the settings and reads its sides back.
  std::vector<SheetSide> PrintSides(int32_t pages, const SettingsEdit& edit) {
    const std::string path = OutputPath("layout.pxl");
    const printside::SampleOutcome outcome = Print(printer_, pages, path, DevMode(edit));
    EXPECT_TRUE(outcome.printed) << outcome.error;
    const std::string job = ReadHostFile(path);
    const size_t stream = job.find(") KZ-PCL XL;");
    const size_t trailer = stream == std::string::npos ? stream : job.find("\x1B%-12345X", stream);
    if (trailer == std::string::npos) {
      ADD_FAILURE() << "no PCL XL stream";
      return {};
    }
    const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                                     job.begin() + static_cast<ptrdiff_t>(trailer)));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return ReadSides(parsed);
  }

  // Every page number of the side lies in the cell of its place in the fill order, its
  // paper scaled to fit the cell and centred in it within 1/100 inch.
  void ExpectPlaced(const SheetSide& side, const std::vector<Box>& cells, const std::vector<int>& pagesInCells,
                    const GMedia& media) {
    const GPoint paper = media.Size();
    std::vector<int> expected;
    for (int page : pagesInCells) {
      if (page != 0) expected.push_back(page);
    }
    std::vector<int> found = side.Pages();
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    for (const PrintedText* number : side.PageNumbers()) {
      const int page = SheetSide::PageOf(*number);
      const auto at = std::find(pagesInCells.begin(), pagesInCells.end(), page);
      if (at == pagesInCells.end()) continue;
      const Box& cell = cells[static_cast<size_t>(at - pagesInCells.begin())];
      SCOPED_TRACE("page " + std::to_string(page));
      const Box box = PaperBox(number->ctm, media);
      EXPECT_NEAR(box.Centre().x, cell.Centre().x, kPlacementTolerance);
      EXPECT_NEAR(box.Centre().y, cell.Centre().y, kPlacementTolerance);
      const double fit = std::min((cell.right - cell.left) / paper.x, (cell.bottom - cell.top) / paper.y);
      EXPECT_NEAR(number->ctm.Scale(), fit, 0.002);
      // Everything the page drew is drawn with the page's transformation.
      for (const PrintedText& text : side.texts) {
        if (text.text == kWatermark || !cell.Holds(text.start, kPlacementTolerance)) continue;
        EXPECT_NEAR(text.ctm.Scale(), number->ctm.Scale(), 0.002) << std::string(text.text.begin(), text.text.end());
      }
    }
  }
};

TEST_P(PageLayoutJobTest, PagesFillTheirCellsInEveryOrderWithAndWithoutBorders) {
  const GMedia letter = MediaOf(kLetter, 0);
  const GMedia turned = MediaOf(kLetter, 90);
  for (const int perSheet : {2, 4, 6, 9, 16}) {
    const Grid grid = GridFor(perSheet);
    // A partial last sheet: one page more than a whole sheet.
    const int pages = perSheet + 1;
    for (int order = 0; order < 4; ++order) {
      for (const int16_t borders : {0, 1}) {
        SCOPED_TRACE(std::to_string(perSheet) + "-up, order " + std::to_string(order) + ", borders " +
                     std::to_string(borders));
        const std::vector<SheetSide> sides =
            PrintSides(pages, Chosen({{attr::kNUpChoice, static_cast<int16_t>(perSheet)},
                                      {attr::kNUpPageOrderChoice, static_cast<int16_t>(order)},
                                      {attr::kNUpBordersChoice, borders}}));
        ASSERT_EQ(sides.size(), 2u);
        const std::vector<Box> cells = CellsFor(grid, order, grid.turned ? turned : letter);
        std::vector<int> first(static_cast<size_t>(perSheet));
        for (int i = 0; i < perSheet; ++i) first[static_cast<size_t>(i)] = i + 1;
        ExpectPlaced(sides[0], cells, first, letter);
        ExpectPlaced(sides[1], cells, {pages}, letter);
      }
    }
  }
}

TEST_P(PageLayoutJobTest, BookletSidesHoldTheirSignaturePagesSideBySide) {
  const GMedia letter = MediaOf(kLetter, 0);
  const std::vector<Box> cells = CellsFor(GridFor(2), 0, MediaOf(kLetter, 90));
  for (const int16_t binding : {1, 2}) {
    for (const int pages : {1, 4, 5, 8, 9}) {
      SCOPED_TRACE((binding == 1 ? "left binding, " : "right binding, ") + std::to_string(pages) + " pages");
      const std::vector<SheetSide> sides = PrintSides(pages, Chosen({{attr::kBookletPrintingChoice, binding}}));
      const std::vector<std::vector<int>> signature = BookletSides(pages, binding == 2);
      ASSERT_EQ(sides.size(), signature.size());
      for (size_t s = 0; s < sides.size(); ++s) {
        std::vector<int> inCells = signature[s];
        for (int& page : inCells) page = page > pages ? 0 : page;  // blank pages carry no number
        ExpectPlaced(sides[s], cells, inCells, letter);
      }
    }
  }
  // The signature order itself, for eight pages.
  EXPECT_EQ(BookletSides(8, false), (std::vector<std::vector<int>>{{8, 1}, {2, 7}, {6, 3}, {4, 5}}));
  EXPECT_EQ(BookletSides(8, true), (std::vector<std::vector<int>>{{1, 8}, {7, 2}, {3, 6}, {5, 4}}));
}

// Copies of a booklet and collated copies of four pages a sheet are whole sets, each laid
// out as the first.
TEST_P(PageLayoutJobTest, CopiesRepeatWholeLaidOutSets) {
  const GMedia letter = MediaOf(kLetter, 0);
  struct Case {
    const char* what;
    SettingsEdit edit;
    int pages;
    Grid grid;
    std::vector<std::vector<int>> set;
  };
  const auto copies = [](int16_t collate, SettingsEdit more) {
    return SettingsEdit([collate, more](GAttributeComposite& settings) {
      AttributeAccess::PutValue(settings, attr::kCopies, 2);
      AttributeAccess::PutValue(settings, attr::kCollate, collate);
      more(settings);
    });
  };
  const Case cases[] = {
      {"booklet", copies(0, Chosen({{attr::kBookletPrintingChoice, 1}})), 5, GridFor(2), BookletSides(5, false)},
      {"4-up collated", copies(1, Chosen({{attr::kNUpChoice, 4}})), 6, GridFor(4), {{1, 2, 3, 4}, {5, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Box> cells = CellsFor(c.grid, 0, MediaOf(kLetter, c.grid.turned ? 90 : 0));
    const std::vector<SheetSide> sides = PrintSides(c.pages, c.edit);
    ASSERT_EQ(sides.size(), 2 * c.set.size());
    for (size_t s = 0; s < sides.size(); ++s) {
      std::vector<int> inCells = c.set[s % c.set.size()];
      for (int& page : inCells) page = page > c.pages ? 0 : page;
      ExpectPlaced(sides[s], cells, inCells, letter);
    }
  }
}

// Letter pages fitted onto A4: every text of every page (title, body, page number) is
// drawn at the fitted scale, the Letter paper lies on the A4 sheet where the fit puts it:
// scaled by A4's printable width over Letter's (the width limits), left at the A4 printable
// origin less the scaled Letter origin, and down by half the paper height left over.
TEST_P(PageLayoutJobTest, FitToA4ScalesEveryTextOfEveryPage) {
  const GMedia letter = MediaOf(kLetter, 0);
  const GMedia a4 = MediaOf(kA4, 0);
  const std::vector<SheetSide> sides = PrintSides(
      3, Chosen({{attr::kFitToOtherSizeChoice, 1}, {attr::kScalePageChoice, 1}, {attr::kTargetSizeChoice, kA4}}));
  ASSERT_EQ(sides.size(), 3u);
  const double scale = static_cast<float>(a4.PrintableExtent().x) / static_cast<float>(letter.PrintableExtent().x);
  const double shrunkOrigin = std::trunc(letter.PrintableOrigin().x * scale);
  const double left = a4.PrintableOrigin().x - shrunkOrigin;
  const double freeHeight = std::min(a4.PrintableExtent().y - std::trunc(letter.PrintableExtent().y * scale),
                                     std::floor((a4.Size().y - std::trunc(letter.Size().y * scale)) / 2));
  const double top = a4.PrintableOrigin().y + freeHeight - std::trunc(letter.PrintableOrigin().y * scale);
  for (size_t s = 0; s < sides.size(); ++s) {
    SCOPED_TRACE("page " + std::to_string(s + 1));
    ASSERT_EQ(sides[s].Pages(), std::vector<int>{static_cast<int>(s) + 1});
    ASSERT_GE(sides[s].texts.size(), 5u);
    for (const PrintedText& text : sides[s].texts) {
      SCOPED_TRACE(std::string(text.text.begin(), text.text.end()));
      EXPECT_NEAR(text.ctm.Scale(), scale, 0.001);
      const Box box = PaperBox(text.ctm, letter);
      EXPECT_NEAR(box.left, left, kPlacementTolerance);
      EXPECT_NEAR(box.top, top, kPlacementTolerance);
    }
  }
}

// Scaling keeps the page's origin (the corner of its printable area) where it is and
// scales everything drawn on the page about it.
TEST_P(PageLayoutJobTest, ScaledPagesKeepTheirOriginAtTheirScale) {
  const GMedia letter = MediaOf(kLetter, 0);
  for (const int16_t percent : {50, 200}) {
    SCOPED_TRACE(percent);
    const std::vector<SheetSide> sides = PrintSides(2, Chosen({{attr::kScaleChoice, percent}}));
    ASSERT_EQ(sides.size(), 2u);
    for (const SheetSide& side : sides) {
      ASSERT_EQ(side.PageNumbers().size(), 1u);
      for (const PrintedText& text : side.texts) {
        EXPECT_NEAR(text.ctm.Scale(), percent / 100.0, 0.001);
        // The page draws from its printable origin: its (0, 0).
        const Point origin = text.ctm.Apply(0, 0);
        EXPECT_NEAR(origin.x, letter.PrintableOrigin().x, kPlacementTolerance);
        EXPECT_NEAR(origin.y, letter.PrintableOrigin().y, kPlacementTolerance);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, PageLayoutJobTest, ::testing::Values("z410", "z410c"));

class WatermarkLayoutJobTest : public PageLayoutJobTest {
 protected:
  void SetUp() override {
    PageLayoutJobTest::SetUp();
    AddWatermark("Confidential", "Confidential", 72, 1);
  }

  static SettingsEdit Watermark(int16_t firstPageOnly, SettingsEdit more = [](GAttributeComposite&) {}) {
    return [firstPageOnly, more](GAttributeComposite& settings) {
      SelectWatermark("Confidential")(settings);
      AttributeAccess::PutValue(settings, attr::kWMFirstPageOnly, firstPageOnly);
      more(settings);
    };
  }

  // The watermark runs along the diagonal of its page's paper, its letters' middle at the
  // paper's centre, all of it on the paper.
  static void ExpectCentredOn(const PrintedText* watermark, const Box& paper) {
    ASSERT_NE(watermark, nullptr);
    const double width = paper.right - paper.left;
    const double height = paper.bottom - paper.top;
    const double angle = std::atan2(watermark->start.y - watermark->end.y, watermark->end.x - watermark->start.x);
    EXPECT_NEAR(angle, std::atan2(height, width), 0.01) << "the text runs along the diagonal";
    EXPECT_TRUE(paper.Holds(watermark->start)) << watermark->start.x << "," << watermark->start.y;
    EXPECT_TRUE(paper.Holds(watermark->end)) << watermark->end.x << "," << watermark->end.y;
    // The letters stand above their baseline: its middle lies below the centre, across the
    // text's direction, by less than a letter's height.
    const Point middle{(watermark->start.x + watermark->end.x) / 2, (watermark->start.y + watermark->end.y) / 2};
    const Point centre = paper.Centre();
    const double along = (middle.x - centre.x) * std::cos(angle) - (middle.y - centre.y) * std::sin(angle);
    const double across = (middle.x - centre.x) * std::sin(angle) + (middle.y - centre.y) * std::cos(angle);
    EXPECT_NEAR(along, 0, kPlacementTolerance);
    const double letterHeight = 72.0 / 72 * kDpi * watermark->ctm.Scale();
    EXPECT_GT(across, 0.2 * letterHeight);
    EXPECT_LT(across, 0.5 * letterHeight);
  }
};

TEST_P(WatermarkLayoutJobTest, TheWatermarkIsCentredOnItsPagesAtItsAngle) {
  const GMedia letter = MediaOf(kLetter, 0);
  const Box paper{0, 0, static_cast<double>(letter.Size().x), static_cast<double>(letter.Size().y)};
  {
    SCOPED_TRACE("every page");
    const std::vector<SheetSide> sides = PrintSides(2, Watermark(0));
    ASSERT_EQ(sides.size(), 2u);
    for (const SheetSide& side : sides) ExpectCentredOn(side.Find(kWatermark), paper);
  }
  {
    SCOPED_TRACE("first page only");
    const std::vector<SheetSide> sides = PrintSides(2, Watermark(1));
    ASSERT_EQ(sides.size(), 2u);
    ExpectCentredOn(sides[0].Find(kWatermark), paper);
    EXPECT_EQ(sides[1].Find(kWatermark), nullptr);
  }
}

TEST_P(WatermarkLayoutJobTest, TwoUpWatermarksStayInTheirCells) {
  const GMedia letter = MediaOf(kLetter, 0);
  const std::vector<SheetSide> sides = PrintSides(2, Watermark(0, Chosen({{attr::kNUpChoice, 2}})));
  ASSERT_EQ(sides.size(), 1u);
  std::vector<const PrintedText*> watermarks;
  for (const PrintedText& text : sides[0].texts) {
    if (text.text == kWatermark) watermarks.push_back(&text);
  }
  ASSERT_EQ(watermarks.size(), 2u);
  ASSERT_EQ(sides[0].PageNumbers().size(), 2u);
  for (const PrintedText* number : sides[0].PageNumbers()) {
    SCOPED_TRACE(SheetSide::PageOf(*number));
    const Box paper = PaperBox(number->ctm, letter);
    const auto on = std::find_if(watermarks.begin(), watermarks.end(),
                                 [&](const PrintedText* watermark) { return paper.Holds(watermark->start); });
    ASSERT_NE(on, watermarks.end()) << "a watermark starts on the page";
    ExpectCentredOn(*on, paper);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, WatermarkLayoutJobTest, ::testing::Values("z410", "z410c"));

// The same placement in PostScript, read from Ghostscript's pictures of the sheet: each
// page's filled rectangle (the one shape in its blue) where the page's transformation puts
// it, and each watermark's grey letters around its cell's centre, inside the cell.
class PostScriptLayoutJobTest : public WatermarkLayoutJobTest {
 protected:
  std::string Model() const override { return "z410ps"; }
};

constexpr int kRenderDpi = 200;

// The box of the pixels of a colour within a rectangle of a rendered page (in job dots).
std::optional<Box> PixelsOf(const pstest::Page& page, const Box& within, const std::vector<int>& rgb, int slack) {
  const double toPixels = static_cast<double>(kRenderDpi) / kDpi;
  std::optional<Box> found;
  for (int y = std::max(0, static_cast<int>(within.top * toPixels));
       y < std::min(page.height, static_cast<int>(within.bottom * toPixels)); ++y) {
    for (int x = std::max(0, static_cast<int>(within.left * toPixels));
         x < std::min(page.width, static_cast<int>(within.right * toPixels)); ++x) {
      const std::vector<int> at = page.RgbAt(x, y);
      if (std::abs(at[0] - rgb[0]) > slack || std::abs(at[1] - rgb[1]) > slack || std::abs(at[2] - rgb[2]) > slack) {
        continue;
      }
      const Box pixel{x / toPixels, y / toPixels, (x + 1) / toPixels, (y + 1) / toPixels};
      found = found ? Box{std::min(found->left, pixel.left), std::min(found->top, pixel.top),
                          std::max(found->right, pixel.right), std::max(found->bottom, pixel.bottom)}
                    : pixel;
    }
  }
  return found;
}

TEST_F(PostScriptLayoutJobTest, FourUpPagesAndWatermarksSitInTheirCells) {
  const GMedia letter = MediaOf(kLetter, 0);
  const std::string path = OutputPath("layout.ps");
  const printside::SampleOutcome outcome =
      Print(printer_, 4, path, DevMode(Watermark(0, Chosen({{attr::kNUpChoice, 4}}))));
  ASSERT_TRUE(outcome.printed) << outcome.error;
  const std::string job = ReadHostFile(path);
  const size_t program = job.find("%!PS-Adobe");
  ASSERT_NE(program, std::string::npos);
  const pstest::Rendering rendering = pstest::Render(pstest::StripTaggedBinary(job.substr(program)), kRenderDpi);
  ASSERT_TRUE(rendering.Clean()) << rendering.messages;
  ASSERT_EQ(rendering.pages.size(), 1u);
  const pstest::Page& sheet = rendering.pages[0];
  const std::vector<Box> cells = CellsFor(GridFor(4), 0, letter);
  const printside::SampleLayout layout(kDpi);
  const GRect& filled = layout.filledRectangle;
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    const Box& cell = cells[i];
    const double scale = std::min((cell.right - cell.left) / letter.Size().x, (cell.bottom - cell.top) / letter.Size().y);
    // The page's paper centred in the cell: a point the page drew (from its printable
    // origin) lands at the cell's centre plus its distance from the paper's centre, scaled.
    const auto placed = [&](double x, double y) {
      return Point{cell.Centre().x + (x + letter.PrintableOrigin().x - letter.Size().x / 2.0) * scale,
                   cell.Centre().y + (y + letter.PrintableOrigin().y - letter.Size().y / 2.0) * scale};
    };
    const std::optional<Box> blue = PixelsOf(sheet, cell, {30, 90, 200}, 8);
    ASSERT_TRUE(blue.has_value());
    const Point topLeft = placed(filled.left, filled.top);
    const Point bottomRight = placed(filled.right, filled.bottom);
    const double pixel = static_cast<double>(kDpi) / kRenderDpi;
    EXPECT_NEAR(blue->left, topLeft.x, kPlacementTolerance + pixel);
    EXPECT_NEAR(blue->top, topLeft.y, kPlacementTolerance + pixel);
    EXPECT_NEAR(blue->right, bottomRight.x, kPlacementTolerance + pixel);
    EXPECT_NEAR(blue->bottom, bottomRight.y, kPlacementTolerance + pixel);
    // The watermark's grey letters in the cell: their middle within a twentieth of an inch
    // of the cell's centre, running across the page.
    const std::optional<Box> grey = PixelsOf(sheet, cell, {224, 224, 224}, 4);
    ASSERT_TRUE(grey.has_value());
    EXPECT_NEAR(grey->Centre().x, cell.Centre().x, kDpi / 20.0);
    EXPECT_NEAR(grey->Centre().y, cell.Centre().y, kDpi / 20.0);
    EXPECT_GT(grey->bottom - grey->top, (cell.bottom - cell.top) / 3) << "the text runs up the diagonal";
    EXPECT_GT(grey->right - grey->left, (cell.right - cell.left) / 3) << "the text runs up the diagonal";
  }
}

}  // namespace layoutjob
}  // namespace printsidetest
