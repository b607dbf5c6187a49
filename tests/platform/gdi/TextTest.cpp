/*
 * Checks how text is measured and drawn on a memory context, against FreeType itself and against
 * the pixels that appear. Several expected widths come from loading DejaVu font files directly, so
 * those files have to be installed at the paths given. A test selects a font with Use, measures or
 * draws, and may then ask Ink for the box around the non-white pixels. Earlier drawings count as
 * ink too unless the surface is whitened in between. The tolerances leave room for glyphs that do
 * not fill their cell and for rounding to whole pixels.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
#include "platform/gdi/GdiControl.h"
#include "platform/system/LastError.h"

namespace {

using plat::test::MemoryDcTest;

// A negative height sets the size of the em, a positive one the height of the whole cell.
LOGFONTW Font(const char16_t* face, LONG height, BYTE charSet = DEFAULT_CHARSET) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = charSet;
  // The terminator is not copied. The zeroed structure supplies it, as long as the name has at
  // most 31 characters.
  std::memcpy(font.lfFaceName, face, std::char_traits<char16_t>::length(face) * sizeof(char16_t));
  return font;
}

// The sum of FreeType's own hinted advances of a text at an em of `pixels`.
int FreeTypeWidth(const char* file, const std::u16string& text, int pixels) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, file, 0, &face), 0);
  // A width of 0 means the same as the height.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  int width = 0;
  for (char16_t c : text) {
    // Hinting can change an advance, so the sum belongs to this load target; another could give
    // other widths.
    FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
    // Advances come in 1/64 pixel. Adding 32 before the shift rounds to the nearest pixel: 736,
    // which is 11.5 pixels, becomes 768 >> 6 = 12. Each character is rounded before it is added.
    width += static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return width;
}

class TextTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    // Ink scans exactly these 200 by 80 pixels, so its numbers have to change together with this
    // size.
    MakeSurface(200, 80);
  }
  void Use(const LOGFONTW& font) {
    HFONT handle = CreateFontIndirectW(&font);
    ASSERT_NE(handle, nullptr);
    // SelectObject returns the font it replaces, which can be deleted now that it is out of the
    // context. The new font stays selected until the next Use.
    DeleteObject(SelectObject(dc_, handle));
  }
  // The smallest rectangle holding every pixel that is not white.
  RECT Ink() const {
    // The box starts inside out, so the first pixel found sets all four sides. Without any ink it
    // is returned as it is, and a right side of 0 then means that nothing was drawn.
    RECT box{200, 80, 0, 0};
    for (LONG y = 0; y < 80; ++y) {
      for (LONG x = 0; x < 200; ++x) {
        if (GetPixel(dc_, x, y) == RGB(255, 255, 255)) continue;
        // The + 1 makes right and bottom exclusive: a single pixel at (5,7) gives 5, 7, 6, 8.
        box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      }
    }
    return box;
  }
};

TEST_F(TextTest, ExtentsAreFreeTypesAdvancesPlusTheCharacterExtra) {
  Use(Font(u"Arial", -20));
  const std::u16string text = u"Watermark 42";
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size));
  EXPECT_EQ(size.cx, FreeTypeWidth("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", text, 20));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(size.cy, tm.tmHeight);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // The height of -20 asked for an em of 20; internal leading is what the cell has beyond the em.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  SetTextCharacterExtra(dc_, 3);
  SIZE wider{};
  GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &wider);
  // All 12 characters get the extra, the last one included, so the text grows by 36.
  EXPECT_EQ(wider.cx, size.cx + 3 * static_cast<LONG>(text.size()));
  // Serif and monospaced faces map to their own files.
  Use(Font(u"Courier New", -20));
  GetTextExtentPoint32W(dc_, u"iiii", 4, &size);
  // The extra of 3 belongs to the context and survives the change of font, hence 4 * 3 = 12 on
  // top.
  EXPECT_EQ(size.cx, FreeTypeWidth("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", u"iiii", 20) + 12);
}

TEST_F(TextTest, APositiveHeightIsTheCellHeight) {
  Use(Font(u"Times New Roman", 30));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_NEAR(tm.tmHeight, 30, 1);
  // The em is smaller than the cell here; with the height taken as the em, the cell would come out
  // larger than 30.
  EXPECT_GT(tm.tmInternalLeading, 0);
}

TEST_F(TextTest, ExtentsFollowTheMappingMode) {
  Use(Font(u"Arial", -40));
  SIZE device{};
  GetTextExtentPoint32W(dc_, u"Scale", 5, &device);
  // The mode comes first, because MM_TEXT ignores the extents set below.
  SetMapMode(dc_, MM_ANISOTROPIC);
  SetWindowExtEx(dc_, 2, 2, nullptr);
  SetViewportExtEx(dc_, 1, 1, nullptr);
  // Logical units are half a pixel: the font's 40 units are 20 pixels.
  SIZE logical{};
  GetTextExtentPoint32W(dc_, u"Scale", 5, &logical);
  // The text is measured at 20 pixels and converted back at two units per pixel.
  EXPECT_NEAR(logical.cx, 2 * FreeTypeWidth("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", u"Scale", 20), 1);
}

TEST_F(TextTest, TextIsPlacedByTheAlignment) {
  Use(Font(u"Arial", -20));
  SetBkMode(dc_, TRANSPARENT);
  SIZE size{};
  GetTextExtentPoint32W(dc_, u"Hg", 2, &size);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  ASSERT_TRUE(TextOutW(dc_, 10, 10, u"Hg", 2));
  RECT ink = Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 10 + size.cy);
  EXPECT_GT(ink.bottom, 10 + tm.tmAscent);  // the descender of g
  PatBlt(dc_, 0, 0, 200, 80, WHITENESS);
  // Now x 150 is the right end of the text and y 50 its baseline.
  SetTextAlign(dc_, TA_BASELINE | TA_RIGHT);
  TextOutW(dc_, 150, 50, u"Hg", 2);
  const RECT right = Ink();
  EXPECT_LE(right.right, 150);
  EXPECT_GE(right.left, 150 - size.cx);
  // ink.top - 10 is the gap between the top of the cell and the ink in the first drawing. The cell
  // now begins one ascent above the baseline, and the same gap has to follow.
  EXPECT_EQ(right.top, ink.top - 10 + 50 - tm.tmAscent);
  PatBlt(dc_, 0, 0, 200, 80, WHITENESS);
  SetTextAlign(dc_, TA_TOP | TA_CENTER);
  TextOutW(dc_, 100, 10, u"Hg", 2);
  const RECT centre = Ink();
  EXPECT_NEAR((centre.left + centre.right) / 2.0, 100, 2);
}

TEST_F(TextTest, OpaqueBackgroundFillsTheCellAndUnderlineDrawsALine) {
  Use(Font(u"Arial", -20));
  SetBkColor(dc_, RGB(0, 0, 255));
  SetTextColor(dc_, RGB(255, 0, 0));
  TextOutW(dc_, 0, 0, u"x", 1);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 0, 255));
  SIZE size{};
  GetTextExtentPoint32W(dc_, u"x", 1, &size);
  // The last pixel of the cell is filled and the first column after it is not, so the background
  // is exactly as wide as the measured text.
  EXPECT_EQ(GetPixel(dc_, size.cx - 1, size.cy - 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, size.cx, 0), RGB(255, 255, 255));
  LOGFONTW underlined = Font(u"Arial", -20);
  underlined.lfUnderline = 1;
  Use(underlined);
  SetBkMode(dc_, TRANSPARENT);
  TextOutW(dc_, 100, 0, u"__", 0);  // nothing at all
  // Spaces have no ink of their own, so pixels past x 100 can only be the underline. The blue cell
  // is still on the surface, so only the right edge of the ink tells anything: the line has to run
  // at least 12 pixels.
  TextOutW(dc_, 100, 0, u"  ", 2);
  const RECT ink = Ink();
  EXPECT_GE(ink.right, 100 + 2 * 6);
}

TEST_F(TextTest, EscapementTurnsTheText) {
  LOGFONTW font = Font(u"Arial", -16);
  // The unit is a tenth of a degree, so this is a quarter turn.
  font.lfEscapement = 900;
  Use(font);
  SetBkMode(dc_, TRANSPARENT);
  TextOutW(dc_, 20, 75, u"IIIIIIII", 8);
  const RECT ink = Ink();
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
  EXPECT_GE(ink.left, 20);  // turned counter-clockwise, the text rises right of its origin
  EXPECT_LE(ink.bottom, 76);
}

TEST_F(TextTest, DrawTextMeasuresAlignsWrapsAndDropsPrefixes) {
  Use(Font(u"Arial", -12));
  SIZE file{};
  GetTextExtentPoint32W(dc_, u"File", 4, &file);
  RECT calc{0, 0, 0, 0};
  // DT_CALCRECT draws nothing and writes the size into the rectangle. The ampersand is a prefix
  // without width, so the result equals that of the plain word.
  EXPECT_EQ(DrawTextW(dc_, u"&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE), file.cy);
  EXPECT_EQ(calc.right, file.cx);
  RECT both{0, 0, 0, 0};
  DrawTextW(dc_, u"A&&B", -1, &both, DT_CALCRECT);
  SIZE ab{};
  GetTextExtentPoint32W(dc_, u"A&B", 3, &ab);
  // A doubled ampersand stands for a single one.
  EXPECT_EQ(both.right, ab.cx);
  // The right side of 60 is the limit for wrapping; the height is left for the call to work out.
  RECT wrapped{0, 0, 60, 0};
  const int height = DrawTextW(dc_, u"one two three four", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(height, 2 * file.cy);
  EXPECT_LE(wrapped.right, 60);
  RECT lines{0, 0, 0, 0};
  // CR LF counts as one break, which makes two lines and not three.
  EXPECT_EQ(DrawTextW(dc_, u"a\r\nb", -1, &lines, DT_CALCRECT), 2 * file.cy);
  SetBkMode(dc_, TRANSPARENT);
  RECT box{0, 0, 200, 80};
  DrawTextW(dc_, u"File", 4, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const RECT ink = Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 40, 4);
  // Text outside the rectangle is clipped to it.
  PatBlt(dc_, 0, 0, 200, 80, WHITENESS);
  RECT narrow{0, 0, 5, 80};
  DrawTextW(dc_, u"WWWW", 4, &narrow, DT_LEFT);
  EXPECT_LE(Ink().right, 5);
}

TEST_F(TextTest, CjkCharacterSetsDrawWithTheCjkFont) {
  Use(Font(u"MS Gothic", -24, SHIFTJIS_CHARSET));
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"\u65E5\u672C", 2, &size));
  EXPECT_EQ(size.cx, 48);  // full-width characters are one em wide
  SetBkMode(dc_, TRANSPARENT);
  TextOutW(dc_, 0, 0, u"\u65E5\u672C", 2);
  const RECT ink = Ink();
  // One character is 24 wide, so more than 30 means that both left ink.
  EXPECT_GT(ink.right - ink.left, 30);
  // An unknown face with a CJK character set takes the CJK font as well.
  Use(Font(u"Nonexistent", -24, GB2312_CHARSET));
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"\u4E2D", 1, &size));
  EXPECT_EQ(size.cx, 24);
}

TEST_F(TextTest, AMissingFontFileIsAClearError) {
  plat::SetFontDirectory("/nonexistent/fonts");
  // Creating and selecting the font still works; the missing file shows only when text is drawn or
  // measured.
  Use(Font(u"Arial", -20));
  EXPECT_FALSE(TextOutW(dc_, 0, 0, u"text", 4));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(plat::FontProblem(), "font file /nonexistent/fonts/truetype/dejavu/DejaVuSans.ttf cannot be opened");
  // A starting value of 7 shows that a failed measurement leaves the output alone.
  SIZE size{7, 7};
  EXPECT_FALSE(GetTextExtentPoint32W(dc_, u"text", 4, &size));
  EXPECT_EQ(size.cx, 7);
  EXPECT_EQ(Ink().right, 0);
}

TEST_F(TextTest, FontFamiliesAndFaceNames) {
  std::vector<std::u16string> seen;
  // Without captures the lambda converts to a plain function pointer, so the vector has to travel
  // through the LPARAM. Returning 1 asks for the next font.
  auto collect = [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) -> int {
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    reinterpret_cast<std::vector<std::u16string>*>(data)->push_back(font->lfFaceName);
    return 1;
  };
  // The name is matched without regard to case, and the callback gets the spelling Arial.
  EXPECT_EQ(EnumFontFamiliesW(dc_, u"arial", collect, reinterpret_cast<LPARAM>(&seen)), 1);
  EXPECT_EQ(seen, std::vector<std::u16string>{u"Arial"});
  seen.clear();
  // With no match the callback does not run, and the result is still 1.
  EXPECT_EQ(EnumFontFamiliesW(dc_, u"No Such Face", collect, reinterpret_cast<LPARAM>(&seen)), 1);
  EXPECT_TRUE(seen.empty());
  auto stopAtFirst = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
    ++*reinterpret_cast<int*>(data);
    return 0;
  };
  int calls = 0;
  // A null name asks for the families in general. The 0 from the callback ends the search after
  // the first and becomes the result.
  EXPECT_EQ(EnumFontFamiliesW(dc_, nullptr, stopAtFirst, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  WCHAR face[8];
  // Eight places hold seven characters and the terminator, and the count returned includes the
  // terminator.
  EXPECT_EQ(GetTextFaceW(dc_, 8, face), 8);
  EXPECT_EQ(std::u16string(face), u"MS Shel");
  LOGFONTW gui{};
  ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), static_cast<int>(sizeof gui));
  EXPECT_EQ(gui.lfHeight, -11);
}

}  // namespace
