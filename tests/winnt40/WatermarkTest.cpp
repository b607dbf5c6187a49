/*
 * Checks how GNTWatermark picks a watermark out of a tree of document settings, turns its record
 * into a font, a colour and a position, and draws it on a printer context. Record and Settings
 * build the tree, Prepare or Load reads it, and Draw or Render puts the text on a context made by
 * Dc. Results are read back from the drawing record or from the log of calls that the context
 * keeps. Nothing is drawn before Prepare or Load has found a record, and escapement and position
 * are checked after drawing because they depend on the page.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiControl.h"
#include "support/SpoolerFixture.h"
#include "winnt40/GNTWatermark.h"

namespace winnt40test {
namespace {

using Values = std::vector<std::pair<int32_t, int16_t>>;

// The children are handed over as raw pointers and no test deletes one; the tests hold just the
// root of a tree.
GAttributeComposite* CompositeOf(int32_t id, std::vector<MPersistentObject*> children) {
  auto* composite = new GAttributeComposite(id);
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

// A watermark record as the defaults make it, with some values changed.
GAttributeComposite* Record(const char* name, const char* text, const Values& changes = {},
                            const char* face = "Arial") {
  Values values = {{attr::kWMFontCharSet, 0}, {attr::kWMFontStyle, 1},     {attr::kWMFontWeight, 0},
                   {attr::kWMFontSize, 90},   {attr::kWMFontWidth, 0},     {attr::kWMFontEscapement, 1},
                   {attr::kWMCustomAngle, 0}, {attr::kWMOffsetX, 0},       {attr::kWMOffsetY, 0},
                   {attr::kWMShadeLevel, 224}, {attr::kWMColorRed, 224},   {attr::kWMColorGreen, 224},
                   {attr::kWMColorBlue, 224}, {attr::kWatermarks, 0}};
  // A change replaces the value of an id already in the list above. An id that is not listed there
  // is dropped silently, so a new attribute needs a default first.
  for (const auto& [id, value] : changes) {
    for (auto& entry : values) {
      if (entry.first == id) entry.second = value;
    }
  }
  auto* record = CompositeOf(attr::kWatermarkRecord, {new GStringAttribute(name, attr::kWatermarkName),
                                                    new GStringAttribute(text, attr::kWatermarkText)});
  // A null face leaves the attribute out altogether, which is not the same as storing an empty
  // name.
  if (face != nullptr) record->Add(new GStringAttribute(face, attr::kWMFont));
  for (const auto& [id, value] : values) record->Add(new GValueAttribute(value, id));
  return record;
}

// The selection of the document options; a missing value is left out.
struct Selection {
  // With these defaults and a record named "Draft" in the pool, the watermark goes on every page.
  // In firstPageOnly, 0 means every page, 1 the first page and 2 none; a flag other than 0, or a
  // missing one, turns the watermark off.
  std::optional<int16_t> firstPageOnly = 0;
  std::optional<int16_t> flag = 0;
  const char* name = "Draft";
  std::optional<int16_t> textAsBlack = std::nullopt;
};

// Builds settings with two branches: the document options hold the selection, and the driver data
// holds the pool of records. The two meet only through the name, so a selection can name a record
// that the pool lacks. The text-as-black value sits beside the selection in the options, not
// inside it.
std::unique_ptr<GAttributeComposite> Settings(const Selection& selection, std::vector<MPersistentObject*> records) {
  auto* selected = CompositeOf(attr::kSelectedWatermark, {});
  if (selection.firstPageOnly) selected->Add(new GValueAttribute(*selection.firstPageOnly, attr::kWMFirstPageOnly));
  if (selection.flag) selected->Add(new GValueAttribute(*selection.flag, attr::kSelectedWatermarkFlag));
  if (selection.name != nullptr) selected->Add(new GStringAttribute(selection.name, attr::kSelectedWatermarkName));
  auto* options = CompositeOf(attr::kDocumentOptions, {selected});
  if (selection.textAsBlack) options->Add(new GValueAttribute(*selection.textAsBlack, attr::kTextAsBlack));
  return std::unique_ptr<GAttributeComposite>(
      CompositeOf(attr::kDocumentSettings,
                {options, CompositeOf(attr::kDriverData, {CompositeOf(attr::kWatermarkPool, std::move(records))})}));
}

DEVMODEW LetterDevMode(SHORT orientation) {
  DEVMODEW devMode{};
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmSpecVersion = DM_SPECVERSION;
  // Only the fields flagged here count for the driver, so a field set below needs its flag as
  // well.
  devMode.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
  devMode.dmPaperSize = 1;
  devMode.dmOrientation = orientation;
  devMode.dmPrintQuality = 600;
  return devMode;
}

class WatermarkTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override {
    SpoolerFixture::SetUp();
    // The printer must exist before Dc can open a context on it by this name.
    AddPrinter(u"Z410");
  }
  void TearDown() override {
    // Contexts are collected by Dc and deleted here, so they are released even when an ASSERT
    // leaves a test early, and before the fixture under them is taken down.
    for (HDC dc : dcs_) DeleteDC(dc);
    SpoolerFixture::TearDown();
  }
  // A printer context on letter paper at 600 dots per inch: 4900 by 6400 printable dots
  // upright, 6400 by 4900 on its side.
  HDC Dc(SHORT orientation = DMORIENT_PORTRAIT) {
    // Letter paper is 8.5 by 11 inches, or 5100 by 6600 dots at 600 per inch; the printable 4900
    // by 6400 is 200 dots less each way.
    const DEVMODEW devMode = LetterDevMode(orientation);
    HDC dc = CreateDCW(u"WINSPOOL", u"Z410", nullptr, &devMode);
    // An ASSERT cannot be used here, since it returns without a value and this method has to
    // return the handle.
    EXPECT_NE(dc, nullptr);
    dcs_.push_back(dc);
    return dc;
  }
  // Counts text output over the whole log since the context was created, so the number adds up
  // from page to page.
  static size_t TextLines(HDC dc) {
    size_t count = 0;
    for (const std::string& line : plat::PrinterDcLog(dc)) count += line.starts_with("ExtTextOutW") ? 1 : 0;
    return count;
  }

 private:
  std::vector<HDC> dcs_;
};

TEST_F(WatermarkTest, TheSelectionDecidesWhichPagesGetTheWatermark) {
  struct Case {
    const char* name;
    Selection selection;
    bool recordInPool;
    int32_t mode;
  };
  // Each case changes one thing from a selection that works, so a wrong mode points at that one
  // condition.
  const Case cases[] = {
      {"every page", {}, true, GNTWatermark::kEveryPage},
      {"first page only", {.firstPageOnly = 1}, true, GNTWatermark::kFirstPageOnly},
      {"no pages", {.firstPageOnly = 2}, true, GNTWatermark::kNoWatermark},
      {"page choice missing", {.firstPageOnly = std::nullopt}, true, GNTWatermark::kNoWatermark},
      {"flag set", {.flag = 1}, true, GNTWatermark::kNoWatermark},
      {"flag missing", {.flag = std::nullopt}, true, GNTWatermark::kNoWatermark},
      {"name missing", {.name = nullptr}, true, GNTWatermark::kNoWatermark},
      {"name empty", {.name = ""}, true, GNTWatermark::kNoWatermark},
      {"no record of the name", {}, false, GNTWatermark::kNoWatermark},
  };
  for (const Case& c : cases) {
    GNTWatermark watermark;
    // This record is in the pool in every case, and ahead of "Draft". A lookup that took the first
    // record instead of matching the name would fail the last case.
    std::vector<MPersistentObject*> records = {Record("Confidential", "Confidential")};
    if (c.recordInPool) records.push_back(Record("Draft", "Draft"));
    std::unique_ptr<GAttributeComposite> settings = Settings(c.selection, records);
    // Having no watermark is not an error: Prepare returns 1 in each case and the outcome shows in
    // Mode.
    EXPECT_EQ(watermark.Prepare(settings.get()), 1) << c.name;
    EXPECT_EQ(watermark.Mode(), c.mode) << c.name;
  }
  // No settings, no document options, no selection: no watermark.
  GNTWatermark watermark;
  // The same object goes on to the next check, so Prepare has to cope with a null tree and then
  // with options that hold no selection.
  EXPECT_EQ(watermark.Prepare(nullptr), 1);
  EXPECT_EQ(watermark.Mode(), GNTWatermark::kNoWatermark);
  GAttributeComposite bare(attr::kDocumentSettings);
  bare.Add(CompositeOf(attr::kDocumentOptions, {}));
  EXPECT_EQ(watermark.Prepare(&bare), 1);
  EXPECT_EQ(watermark.Mode(), GNTWatermark::kNoWatermark);
}

TEST_F(WatermarkTest, FirstPageOnlyIsDrawnOnPageOneAndEveryPageOnEach) {
  // The expected counts are running totals after pages 1, 2 and 3. First page only stays at 1, 1,
  // 1, while every page climbs 1, 2, 3.
  for (const auto& [firstPageOnly, expected] :
       std::vector<std::pair<int16_t, std::vector<size_t>>>{{1, {1, 1, 1}}, {0, {1, 2, 3}}, {2, {0, 0, 0}}}) {
    GNTWatermark watermark;
    std::unique_ptr<GAttributeComposite> settings =
        Settings({.firstPageOnly = firstPageOnly}, {Record("Draft", "Draft")});
    ASSERT_EQ(watermark.Prepare(settings.get()), 1);
    // A new context for each case starts the count at zero again.
    HDC dc = Dc();
    for (int32_t page = 1; page <= 3; ++page) {
      // Draw returns 1 for a page that gets no watermark too, so only the log tells whether text
      // went out.
      EXPECT_EQ(watermark.Draw(dc, page), 1);
      EXPECT_EQ(TextLines(dc), expected[static_cast<size_t>(page - 1)]) << firstPageOnly << " page " << page;
    }
  }
}

TEST_F(WatermarkTest, ColourFollowsTheNonZeroComponentsAndTheShade) {
  struct Case {
    const char* name;
    int16_t shade, red, green, blue;
    std::optional<int16_t> textAsBlack = std::nullopt;
    COLORREF color;
  };
  // A component counts as on when it is not zero, whatever its size: 1, 9 and 200 act alike. Those
  // that are on become 255 and the others take the shade, so red alone at shade 128 gives (255,
  // 128, 128). With none or all three on, the result is a grey of the shade. A shade of 255 comes
  // out as 232, which keeps the lightest watermark off plain white.
  const Case cases[] = {
      {"red only", 128, 200, 0, 0, {}, RGB(255, 128, 128)},
      {"red and green", 128, 1, 1, 0, {}, RGB(255, 255, 128)},
      {"green only", 128, 0, 9, 0, {}, RGB(128, 255, 128)},
      {"green and blue", 128, 0, 9, 9, {}, RGB(128, 255, 255)},
      {"blue only", 128, 0, 0, 9, {}, RGB(128, 128, 255)},
      {"red and blue", 128, 9, 0, 9, {}, RGB(255, 128, 255)},
      {"none", 128, 0, 0, 0, {}, RGB(128, 128, 128)},
      {"all three", 128, 9, 9, 9, {}, RGB(128, 128, 128)},
      {"lightest shade", 255, 9, 0, 0, {}, RGB(255, 232, 232)},
      {"text as black", 128, 200, 0, 0, 1, RGB(128, 128, 128)},
      {"text as black off", 128, 200, 0, 0, 0, RGB(255, 128, 128)},
      // A stored shade outside 0..255 is held to it instead of wrapping in the colour bytes.
      {"shade above 255", 300, 9, 0, 0, {}, RGB(255, 232, 232)},
      {"negative shade", -5, 9, 0, 0, {}, RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    GNTWatermark watermark;
    std::unique_ptr<GAttributeComposite> settings = Settings(
        {.textAsBlack = c.textAsBlack},
        {Record("Draft", "Draft",
                {{attr::kWMShadeLevel, c.shade}, {attr::kWMColorRed, c.red}, {attr::kWMColorGreen, c.green},
                 {attr::kWMColorBlue, c.blue}})});
    ASSERT_EQ(watermark.Prepare(settings.get()), 1) << c.name;
    // The record is dereferenced on the next line, so a null one must end the test here.
    ASSERT_NE(watermark.DrawingRecord(), nullptr) << c.name;
    EXPECT_EQ(watermark.DrawingRecord()->color, c.color) << c.name;
  }
}

// The text-as-black choice belongs to the document it was made for: the next document
// without it draws in colour again.
TEST_F(WatermarkTest, TextAsBlackOfOneDocumentDoesNotReachTheNext) {
  // One object serves both documents; with a fresh one for each, a leftover choice could not show.
  GNTWatermark watermark;
  const Values red = {{attr::kWMShadeLevel, 128}, {attr::kWMColorRed, 9}, {attr::kWMColorGreen, 0},
                      {attr::kWMColorBlue, 0}};
  std::unique_ptr<GAttributeComposite> black = Settings({.textAsBlack = 1}, {Record("Draft", "Draft", red)});
  ASSERT_EQ(watermark.Prepare(black.get()), 1);
  EXPECT_EQ(watermark.IsTextAsBlack(), 1);
  EXPECT_EQ(watermark.DrawingRecord()->color, RGB(128, 128, 128));
  // These settings carry no text-as-black value at all, so Prepare must reset the choice itself
  // and not merely read a new one. The record is the same red as before.
  std::unique_ptr<GAttributeComposite> colour = Settings({}, {Record("Draft", "Draft", red)});
  ASSERT_EQ(watermark.Prepare(colour.get()), 1);
  EXPECT_EQ(watermark.IsTextAsBlack(), 0);
  EXPECT_EQ(watermark.DrawingRecord()->color, RGB(255, 128, 128));
}

TEST_F(WatermarkTest, TheRecordGivesTheFontAndNothingOfTheRecordBeforeStays) {
  GNTWatermark watermark;
  // Nearly every value differs from its default, so whatever the second Load fails to reset will
  // show. Style 0xF sets the bits for bold, italic, underline and strikeout together.
  std::unique_ptr<GAttributeComposite> first(
      Record("A", "Top secret", {{attr::kWMFontStyle, 0xF}, {attr::kWMFontWeight, 300}, {attr::kWMFontWidth, 40},
                                 {attr::kWMFontCharSet, 128}, {attr::kWMOffsetX, 7}, {attr::kWMOffsetY, -7},
                                 {attr::kWMFontSize, 48}, {attr::kWMFontEscapement, 4}, {attr::kWMCustomAngle, 30}},
             "A face name much longer than thirty-one characters"));
  ASSERT_EQ(watermark.Load(*first), 1);
  // The reference is kept across the second Load, which refills the same drawing record; the
  // address check below holds it to that.
  const WatermarkDrawingRecord& drawing = *watermark.DrawingRecord();
  EXPECT_TRUE(drawing.text == u"Top secret");
  EXPECT_EQ(drawing.length, 10u);
  // A LOGFONT face name has room for 32 characters with the closing null, so the stored name is
  // cut after 31.
  EXPECT_EQ(std::u16string(drawing.font.lfFaceName), u"A face name much longer than th");
  EXPECT_EQ(drawing.font.lfWeight, 700);  // the bold bit, not the stored weight
  EXPECT_EQ(drawing.font.lfItalic, 1);
  EXPECT_EQ(drawing.font.lfUnderline, 1);
  EXPECT_EQ(drawing.font.lfStrikeOut, 1);
  EXPECT_EQ(drawing.font.lfWidth, 40);
  EXPECT_EQ(drawing.font.lfCharSet, 128);
  EXPECT_EQ(drawing.font.lfOutPrecision, OUT_TT_PRECIS);
  EXPECT_EQ(drawing.size, 48);
  EXPECT_EQ(drawing.offsetX, 7);
  EXPECT_EQ(drawing.offsetY, -7);
  EXPECT_EQ(drawing.angleMode, 4);
  EXPECT_EQ(drawing.customAngle, 30);

  // A record without face and style: an empty face and a plain font, not the last ones.
  std::unique_ptr<GAttributeComposite> second(CompositeOf(
      attr::kWatermarkRecord, {new GStringAttribute("B", attr::kWatermarkName),
                               new GStringAttribute("Copy", attr::kWatermarkText)}));
  ASSERT_EQ(watermark.Load(*second), 1);
  EXPECT_EQ(watermark.DrawingRecord(), &drawing);
  EXPECT_TRUE(drawing.text == u"Copy");
  EXPECT_EQ(drawing.font.lfFaceName[0], 0);
  EXPECT_EQ(drawing.font.lfWeight, 0);
  EXPECT_EQ(drawing.font.lfItalic, 0);
  // A missing character set becomes DEFAULT_CHARSET, which is 1; zero would mean the ANSI set.
  EXPECT_EQ(drawing.font.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(drawing.customAngle, 0);
}

TEST_F(WatermarkTest, TheAngleModeGivesTheEscapement) {
  struct Case {
    const char* name;
    int16_t mode;
    int16_t custom;
    SHORT orientation;
    LONG escapement;
  };
  // Escapements are in tenths of a degree, and the angle is cut to whole degrees first: 52.56
  // becomes 52 and then 520. The top diagonal runs downwards, so 360 - 37.44 = 322.56 gives 3220.
  // The custom angle counts in mode 4 alone, which is why the unknown mode gives 0 in spite of its
  // 45.
  const Case cases[] = {
      {"horizontal", 0, 0, DMORIENT_PORTRAIT, 0},
      // atan(6400 / 4900) is 52.56 degrees; atan(4900 / 6400) is 37.44.
      {"diagonal upright", 1, 0, DMORIENT_PORTRAIT, 520},
      {"diagonal on its side", 1, 0, DMORIENT_LANDSCAPE, 370},
      {"vertical", 2, 0, DMORIENT_PORTRAIT, 900},
      {"top diagonal on its side", 3, 0, DMORIENT_LANDSCAPE, 3220},
      {"custom", 4, 45, DMORIENT_PORTRAIT, 450},
      {"unknown mode", 7, 45, DMORIENT_PORTRAIT, 0},
  };
  for (const Case& c : cases) {
    GNTWatermark watermark;
    std::unique_ptr<GAttributeComposite> record(
        Record("Draft", "Draft", {{attr::kWMFontEscapement, c.mode}, {attr::kWMCustomAngle, c.custom}}));
    ASSERT_EQ(watermark.Load(*record), 1);
    // Load and Render skip the choice of pages, so no settings tree is needed. The diagonal modes
    // take their angle from the page of this context.
    EXPECT_EQ(watermark.Render(Dc(c.orientation)), 1) << c.name;
    EXPECT_EQ(watermark.DrawingRecord()->font.lfEscapement, c.escapement) << c.name;
    // In the compatible graphics mode, which the drawing sets, both angles of a LOGFONT have to be
    // equal.
    EXPECT_EQ(watermark.DrawingRecord()->font.lfOrientation, c.escapement) << c.name;
  }
}

TEST_F(WatermarkTest, NothingIsDrawnWithoutARecordOrOnAContextThatCannotBeSaved) {
  GNTWatermark watermark;
  HDC dc = Dc();
  // Render reports the missing record with 0, whereas Draw finds no watermark to put on the page
  // and returns 1.
  EXPECT_EQ(watermark.Render(dc), 0);
  EXPECT_EQ(watermark.Draw(dc, 1), 1);
  std::unique_ptr<GAttributeComposite> settings = Settings({}, {Record("Draft", "Draft")});
  ASSERT_EQ(watermark.Prepare(settings.get()), 1);
  // Created directly and not through Dc, so that TearDown does not delete it a second time. The
  // handle is dead by the time Draw gets it.
  HDC gone = CreateDCW(u"WINSPOOL", u"Z410", nullptr, nullptr);
  ASSERT_TRUE(DeleteDC(gone));
  EXPECT_EQ(watermark.Draw(gone, 1), 1);
  EXPECT_EQ(TextLines(dc), 0u);
}

// A red watermark at shade 128, diagonal across a page on its side: the whole drawing as
// the printer context records it, and its position worked out from the text's extent.
TEST_F(WatermarkTest, TheDrawingIsCentredOnThePageBetweenTheColourEscapes) {
  GNTWatermark watermark;
  std::unique_ptr<GAttributeComposite> settings = Settings(
      {}, {Record("Draft", "DRAFT",
                  {{attr::kWMShadeLevel, 128}, {attr::kWMColorRed, 9}, {attr::kWMColorGreen, 0},
                   {attr::kWMColorBlue, 0}})});
  ASSERT_EQ(watermark.Prepare(settings.get()), 1);
  HDC dc = Dc(DMORIENT_LANDSCAPE);
  EXPECT_EQ(watermark.Draw(dc, 1), 1);

  // The extent of the same text in the same font, measured apart.
  HDC measure = Dc(DMORIENT_LANDSCAPE);
  // The font is taken from the record after Draw, when its height and escapement are final.
  // Measuring on a second context keeps these calls out of the log compared below.
  HFONT font = CreateFontIndirectW(&watermark.DrawingRecord()->font);
  HGDIOBJ old = SelectObject(measure, font);
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(measure, u"DRAFT", 5, &extent));
  // A font must be selected out of its context before it can be deleted.
  SelectObject(measure, old);
  DeleteObject(font);
  const double theta = 37 * std::numbers::pi / 180;
  // The text is placed by its top left corner, so half its extent, turned by the angle, is taken
  // back from the page centre. With y growing downwards, the text runs along (cos, -sin) and its
  // height along (sin, cos). The angle is the 37 whole degrees of the font, not 37.44.
  const int x = static_cast<int>(6400 / 2 - std::cos(theta) * extent.cx / 2 - std::sin(theta) * extent.cy / 2);
  const int y = static_cast<int>(extent.cx / 2.0 * std::sin(theta) - std::cos(theta) * extent.cy / 2 + 4900 / 2);
  EXPECT_EQ(watermark.DrawingRecord()->x, x);
  EXPECT_EQ(watermark.DrawingRecord()->y, y);

  // The order matters as much as the calls. Size 90 at 600 dots per inch is 90 * 600 / 72 = 750,
  // negative because it is a character height. RGB(255, 128, 128) reads 0x008080FF as a COLORREF
  // and FF 80 80 00 as bytes in memory. The two escapes differ in one byte, 01 before the text and
  // 00 after it, and the nested saves are restored in reverse.
  const std::vector<std::string> expected{
      "CreateDCW \"Z410\"",
      "SaveDC -> 1",
      "SetGraphicsMode 1",
      "SetViewportOrgEx 0,0",
      "SetWindowOrgEx 0,0",
      "SetTextAlign 0",
      "SetMapMode 1",
      "SelectObject font \"Arial\" height -750 width 0 escapement 370 weight 700 italic 0 charset 0",
      "SetTextColor 0x008080FF",
      "SetBkMode 1",
      "SetTextCharacterExtra 0",
      "SaveDC -> 2",
      "SelectClipRgn (0,0)-(6400,4900)",
      "ExtEscape 0x303EB8ED in 12: 12 47 C1 CF 01 00 00 00 FF 80 80 00 out 0 -> 1",
      "ExtTextOutW " + std::to_string(x) + "," + std::to_string(y) + " options 0 \"DRAFT\"",
      "SelectObject font \"MS Sans Serif\" height 16 width 0 escapement 0 weight 400 italic 0 charset 1",
      "SetTextColor 0x00000000",
      "SetMapMode 1",
      "SetTextCharacterExtra 0",
      "SetBkMode 2",
      "ExtEscape 0x303EB8ED in 12: 12 47 C1 CF 00 00 00 00 FF 80 80 00 out 0 -> 1",
      "RestoreDC 2",
      "RestoreDC 1",
  };
  EXPECT_EQ(plat::PrinterDcLog(dc), expected);
}

}  // namespace
}  // namespace winnt40test
