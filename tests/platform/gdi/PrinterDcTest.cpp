/*
 * Exercises printer device contexts on a printer called Z410 that the fixture adds. A test creates
 * a context, calls GDI functions on it, and checks both the answers and the text log that the
 * context keeps. Size and resolution come from a DEVMODEW, either the caller's or the printer's
 * own. Escape replies are scripted by escape number rather than by context, and have to be set
 * before the ExtEscape that should receive them. The log is compared as a whole list, so the order
 * of the calls matters as much as their arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiControl.h"
#include "support/SpoolerFixture.h"
#include "platform/system/LastError.h"

namespace {

constexpr int kJobNameEscape = 0x303EB8E7;
constexpr int kWatermarkEscape = 0x303EB8ED;

// dmFields says which members count, so the vertical resolution is flagged only when one is given.
// With yResolution 0 the print quality serves both axes, as the letter case below expects.
DEVMODEW DevMode(SHORT paper, SHORT orientation, SHORT dpi, SHORT yResolution = 0) {
  DEVMODEW devMode{};
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmSpecVersion = DM_SPECVERSION;
  devMode.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY | (yResolution != 0 ? DM_YRESOLUTION : 0);
  devMode.dmPaperSize = paper;
  devMode.dmOrientation = orientation;
  devMode.dmPrintQuality = dpi;
  devMode.dmYResolution = yResolution;
  return devMode;
}

class PrinterDcTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override {
    // An override replaces the base SetUp, so it has to be called here, ahead of AddPrinter, which
    // belongs to the base.
    SpoolerFixture::SetUp();
    AddPrinter(u"Z410");
  }
  HDC Create(const DEVMODEW* devMode) { return CreateDCW(u"WINSPOOL", u"Z410", nullptr, devMode); }
};

TEST_F(PrinterDcTest, CapabilitiesComeFromTheDevMode) {
  struct Case {
    const char* name;
    DEVMODEW devMode;
    int physicalWidth, physicalHeight, offsetX, offsetY, horzRes, vertRes, dpiX, dpiY;
  };
  // Paper code 0 leaves the size to the width and length. 100 mm / 25.4 * 600 gives 2362 dots
  // across, and 150 mm at 1200 dpi gives 7087 down. The margin is a sixth of an inch on each side,
  // 100 and 200 dots, which leaves 2362 - 200 = 2162 and 7087 - 400 = 6687 printable.
  DEVMODEW custom = DevMode(0, DMORIENT_PORTRAIT, 600, 1200);
  custom.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  custom.dmPaperWidth = 1000;  // tenths of a millimetre
  custom.dmPaperLength = 1500;
  // The members still hold A4 landscape at 300 dpi, but with no field flagged they must be
  // ignored, so the expected numbers are those of letter portrait at 600 dpi.
  DEVMODEW noFields = DevMode(9, DMORIENT_LANDSCAPE, 300);
  noFields.dmFields = 0;
  // Landscape swaps the sides: A4 at 300 dpi is 2480 by 3508 upright and 3508 by 2480 here. An
  // unknown paper code falls back to letter.
  const Case cases[] = {
      {"letter 600", DevMode(1, DMORIENT_PORTRAIT, 600), 5100, 6600, 100, 100, 4900, 6400, 600, 600},
      {"A4 landscape 300", DevMode(9, DMORIENT_LANDSCAPE, 300), 3508, 2480, 50, 50, 3408, 2380, 300, 300},
      {"custom 600x1200", custom, 2362, 7087, 100, 200, 2162, 6687, 600, 1200},
      {"unknown paper", DevMode(999, DMORIENT_PORTRAIT, 600), 5100, 6600, 100, 100, 4900, 6400, 600, 600},
      {"no fields", noFields, 5100, 6600, 100, 100, 4900, 6400, 600, 600},
  };
  for (const Case& c : cases) {
    HDC dc = Create(&c.devMode);
    ASSERT_NE(dc, nullptr) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.physicalWidth) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.physicalHeight) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offsetX) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.offsetY) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpiX) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpiY) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24) << c.name;
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER) << c.name;
    DeleteDC(dc);
  }
}

TEST_F(PrinterDcTest, WithoutADevModeThePrintersOwnIsUsed) {
  DEVMODEW a4 = DevMode(9, DMORIENT_PORTRAIT, 300);
  AddPrinter(u"A4 printer", &a4);
  HDC dc = CreateDCW(nullptr, u"A4 printer", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  // A4 is 210 mm wide, 2480 dots at 300 dpi. Letter at 600 dpi would answer 5100, so the width
  // alone shows whose settings were used.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
  DeleteDC(dc);
}

TEST_F(PrinterDcTest, AnUnknownPrinterMakesNoContext) {
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"No such printer", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(CreateICW(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(PrinterDcTest, EveryCallIsRecordedInOrder) {
  HDC dc = Create(nullptr);
  ASSERT_NE(dc, nullptr);
  const DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), u"Report", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocW(dc, &doc), 1);
  EXPECT_EQ(StartPage(dc), 1);
  EXPECT_EQ(SaveDC(dc), 1);
  SetGraphicsMode(dc, GM_COMPATIBLE);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  const uint8_t record[12] = {0x12, 0x47, 0xC1, 0xCF, 1, 0, 0, 0, 0x80, 0x80, 0xFF, 0};
  EXPECT_EQ(ExtEscape(dc, kWatermarkEscape, 12, reinterpret_cast<LPCSTR>(record), 0, nullptr), 1);
  LOGFONTW font{};
  font.lfHeight = -417;
  font.lfEscapement = 360;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = DEFAULT_CHARSET;
  // sizeof counts the terminator of the literal too, so six char16_t or 12 bytes are copied.
  std::memcpy(font.lfFaceName, u"Arial", sizeof(u"Arial"));
  HFONT hFont = CreateFontIndirectW(&font);
  HGDIOBJ old = SelectObject(dc, hFont);
  // A COLORREF keeps red in its low byte, so this colour is logged as 0x008080FF.
  SetTextColor(dc, RGB(255, 128, 128));
  SetBkMode(dc, TRANSPARENT);
  EXPECT_TRUE(ExtTextOutW(dc, 120, 340, 0, nullptr, u"DRAFT", 5, nullptr));
  // The font has to leave the context before DeleteObject below. Putting the old one back is a
  // selection like the first and gets its own log line, the one with MS Sans Serif.
  SelectObject(dc, old);
  // -1 means the state saved last, here level 1.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(EndPage(dc), 1);
  EXPECT_EQ(EndDoc(dc), 1);
  // Creating the font leaves no line, only selecting it does. Alignment 0 is TA_LEFT | TA_TOP, and
  // weight 700 is FW_BOLD.
  const std::vector<std::string> expected{
      "CreateDCW \"Z410\"",
      "StartDocW \"Report\"",
      "StartPage",
      "SaveDC -> 1",
      "SetGraphicsMode 1",
      "SetTextAlign 0",
      "ExtEscape 0x303EB8ED in 12: 12 47 C1 CF 01 00 00 00 80 80 FF 00 out 0 -> 1",
      "SelectObject font \"Arial\" height -417 width 0 escapement 360 weight 700 italic 0 charset 1",
      "SetTextColor 0x008080FF",
      "SetBkMode 1",
      "ExtTextOutW 120,340 options 0 \"DRAFT\"",
      "SelectObject font \"MS Sans Serif\" height 16 width 0 escapement 0 weight 400 italic 0 charset 1",
      "RestoreDC -1",
      "EndPage",
      "EndDoc",
  };
  EXPECT_EQ(plat::PrinterDcLog(dc), expected);
  DeleteObject(hFont);
  DeleteDC(dc);
}

TEST_F(PrinterDcTest, EscapesAnswerScriptedRepliesElseTheirDefault) {
  HDC dc = Create(nullptr);
  char name[512];
  // A known filling makes a write to the buffer visible.
  std::memset(name, 'x', sizeof name);
  // Nothing scripted: a query gets 0 and its buffer stays as it was; data sent gets 1.
  EXPECT_EQ(ExtEscape(dc, kJobNameEscape, 0, nullptr, sizeof name, name), 0);
  EXPECT_EQ(name[0], 'x');
  EXPECT_EQ(ExtEscape(dc, kJobNameEscape, 4, "abc", 0, nullptr), 1);
  const std::string job = "Quarterly report";
  // A scripted reply is a return value plus bytes. The 16 characters and their terminator make
  // both 17 here, so the caller's buffer ends up with a complete C string.
  plat::SetEscapeReply(kJobNameEscape, static_cast<int>(job.size()) + 1,
                       std::vector<BYTE>(job.c_str(), job.c_str() + job.size() + 1));
  EXPECT_EQ(ExtEscape(dc, kJobNameEscape, 0, nullptr, sizeof name, name), 17);
  EXPECT_STREQ(name, "Quarterly report");
  // A reply longer than the caller's buffer is cut to it.
  char small[4] = {0, 0, 0, 0};
  // The return value stays 17 although just 3 bytes fit, so it does not tell how much was copied.
  // The fourth byte lies past the size given and must keep its 0.
  EXPECT_EQ(ExtEscape(dc, kJobNameEscape, 0, nullptr, 3, small), 17);
  EXPECT_EQ(std::string(small, 3), "Qua");
  EXPECT_EQ(small[3], 0);
  EXPECT_EQ(ExtEscape(dc, kJobNameEscape, -1, nullptr, 0, nullptr), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  plat::ClearEscapeReplies();
  EXPECT_EQ(ExtEscape(dc, kJobNameEscape, 0, nullptr, sizeof name, name), 0);
  DeleteDC(dc);
}

TEST_F(PrinterDcTest, DrawingIsRecordedAndMemoryContextsKeepNoLog) {
  HDC dc = Create(nullptr);
  // Without a DEVMODEW this printer is letter at 600 dpi, so the region is 4900 by 6400. The two
  // capability queries leave no line in the log.
  HRGN page = CreateRectRgn(0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  SelectClipRgn(dc, page);
  Rectangle(dc, 10, 20, 30, 40);
  MoveToEx(dc, 1, 2, nullptr);
  LineTo(dc, 3, 4);
  const std::vector<std::string> expected{
      "CreateDCW \"Z410\"", "SelectClipRgn (0,0)-(4900,6400)", "Rectangle (10,20)-(30,40)", "MoveToEx 1,2",
      "LineTo 3,4"};
  EXPECT_EQ(plat::PrinterDcLog(dc), expected);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  // A memory context made from a printer context is not a printer context itself: escapes and page
  // calls on it answer 0.
  HDC memory = CreateCompatibleDC(dc);
  EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
  EXPECT_EQ(ExtEscape(memory, kJobNameEscape, 0, nullptr, 0, nullptr), 0);
  EXPECT_TRUE(plat::PrinterDcLog(memory).empty());
  EXPECT_EQ(StartPage(memory), 0);
  DeleteDC(memory);
  DeleteObject(page);
  DeleteDC(dc);
}

TEST_F(PrinterDcTest, AnInformationContextAnswersButPrintsNoPages) {
  HDC ic = CreateICW(u"WINSPOOL", u"Z410", nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 600);
  // The refused call leaves no line, so the log below holds only the creation.
  EXPECT_EQ(StartPage(ic), 0);
  EXPECT_EQ(plat::PrinterDcLog(ic), std::vector<std::string>{"CreateICW \"Z410\""});
  EXPECT_TRUE(DeleteDC(ic));
  // The first DeleteDC ended the handle. Using it again fails, and a capability query on it
  // answers 0.
  EXPECT_FALSE(DeleteDC(ic));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 0);
}

}  // namespace
