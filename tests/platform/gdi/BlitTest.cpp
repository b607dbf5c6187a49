/*
 * Checks what bit block transfers do to pixels, using memory device contexts only. The fixture
 * gives a test a white 4 by 2 destination and a second 32-bit context of the same size to copy
 * from. A test paints source pixels, transfers them, then reads the destination back pixel by
 * pixel or as letters through Art. Within a test the destination keeps what earlier steps left, so
 * the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "GdiTestSupport.h"
#include "platform/system/LastError.h"

namespace {

using plat::test::MemoryDcTest;

class BlitTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    MakeSurface(4, 2);
    // The source bitmap gets no initial bits, so a test paints the source pixels whose colours it
    // checks.
    source_ = CreateCompatibleDC(dc_);
    sourceBitmap_ = CreateBitmap(4, 2, 1, 32, nullptr);
    SelectObject(source_, sourceBitmap_);
  }
  void TearDown() override {
    // The context goes first, because GDI does not delete a bitmap that is still selected into
    // one.
    DeleteDC(source_);
    DeleteObject(sourceBitmap_);
    MemoryDcTest::TearDown();
  }

  HDC source_ = nullptr;
  HBITMAP sourceBitmap_ = nullptr;
};

// Each raster operation on one destination and source pixel pair.
TEST_F(BlitTest, RasterOperationsCombineSourceAndDestination) {
  struct Case {
    DWORD rop;
    COLORREF destination;
    COLORREF source;
    COLORREF expected;
  };
  // The operations work on each colour byte alone: for SRCAND, 0xF0 & 0x3C is 0x30 and 0x0F & 0x3C
  // is 0x0C; for NOTSRCCOPY, 15 becomes 255 - 15 = 240.
  const Case cases[] = {
      {SRCCOPY, RGB(10, 20, 30), RGB(1, 2, 3), RGB(1, 2, 3)},
      {SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x00), RGB(0x30, 0x0C, 0x00)},
      {SRCPAINT, RGB(0xF0, 0x0F, 0x00), RGB(0x0F, 0x0F, 0x01), RGB(0xFF, 0x0F, 0x01)},
      {SRCINVERT, RGB(0xFF, 0x00, 0xAA), RGB(0x0F, 0x0F, 0xAA), RGB(0xF0, 0x0F, 0x00)},
      {NOTSRCCOPY, RGB(9, 9, 9), RGB(0, 255, 15), RGB(255, 0, 240)},
  };
  for (const Case& c : cases) {
    // Both pixels are painted anew for each case, as the blit before has overwritten the
    // destination.
    SetPixel(dc_, 0, 0, c.destination);
    SetPixel(source_, 0, 0, c.source);
    EXPECT_TRUE(BitBlt(dc_, 0, 0, 1, 1, source_, 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dc_, 0, 0), c.expected) << std::hex << c.rop;
  }
}

TEST_F(BlitTest, PatternOperationsUseTheSelectedBrush) {
  // Each step starts from the pixel the last one left. PATINVERT XORs brush and pixel: 0xFF ^ 0x0F
  // is 0xF0, 0xFF ^ 0xF0 is 0x0F, and 0x11 ^ 0 stays 0x11.
  HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0xF0, 0x00));
  SelectObject(dc_, brush);
  SetPixel(dc_, 0, 0, RGB(0xFF, 0xFF, 0x11));
  EXPECT_TRUE(PatBlt(dc_, 0, 0, 1, 1, PATINVERT));
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0xF0, 0x0F, 0x11));
  EXPECT_TRUE(PatBlt(dc_, 0, 0, 1, 1, PATINVERT));  // twice restores
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0xFF, 0xFF, 0x11));
  EXPECT_TRUE(PatBlt(dc_, 0, 0, 1, 1, PATCOPY));
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0x0F, 0xF0, 0x00));
  EXPECT_TRUE(PatBlt(dc_, 0, 0, 1, 1, DSTINVERT));
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0xF0, 0x0F, 0xFF));
  // SRCCOPY needs a source, which PatBlt does not have, so the call is refused with an error code.
  EXPECT_FALSE(PatBlt(dc_, 0, 0, 1, 1, SRCCOPY));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(BlitTest, MonochromeAndColourConvertThroughTheContextColours) {
  HDC mono = CreateCompatibleDC(dc_);
  HBITMAP mask = CreateBitmap(4, 2, 1, 1, nullptr);
  SelectObject(mono, mask);
  SetPixel(source_, 0, 0, RGB(128, 128, 0));
  SetPixel(source_, 1, 0, RGB(1, 2, 3));
  // Colour to monochrome: the source's background colour becomes white, all else black.
  SetBkColor(source_, RGB(128, 128, 0));
  EXPECT_TRUE(BitBlt(mono, 0, 0, 2, 1, source_, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono, 1, 0), RGB(0, 0, 0));
  // Monochrome to colour: black takes the text colour, white the background colour.
  SetTextColor(dc_, RGB(255, 0, 0));
  SetBkColor(dc_, RGB(0, 0, 255));
  EXPECT_TRUE(BitBlt(dc_, 0, 0, 2, 1, mono, 0, 0, SRCCOPY));
  // Pixel 0 is white in the mask and takes the blue background; pixel 1 is black and takes the red
  // text colour.
  EXPECT_EQ(Art({0, 0, 2, 1}), "BR");
  BITMAP record{};
  ASSERT_EQ(GetObjectW(mask, sizeof record, &record), static_cast<int>(sizeof record));
  EXPECT_EQ(record.bmBitsPixel, 1);
  // Four pixels of 1 bit fit in one byte, but a bitmap row is padded to a 16-bit boundary, which
  // makes 2.
  EXPECT_EQ(record.bmWidthBytes, 2);
  DeleteDC(mono);
  DeleteObject(mask);
}

// The transparent overlay of the printer picture: picture XOR overlay, AND mask, XOR
// overlay leaves the picture where the mask is white and the overlay elsewhere.
TEST_F(BlitTest, MaskedOverlayKeepsThePictureUnderTheMask) {
  const COLORREF picture[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  for (int x = 0; x < 4; ++x) SetPixel(dc_, x, 0, picture[x]);
  for (int x = 0; x < 4; ++x) SetPixel(source_, x, 0, x % 2 == 0 ? RGB(128, 128, 0) : RGB(0, 0, 0));
  HDC maskDc = CreateCompatibleDC(dc_);
  HBITMAP mask = CreateBitmap(4, 2, 1, 1, nullptr);
  SelectObject(maskDc, mask);
  // Even columns hold this colour and turn white in the mask; the odd, black ones turn black.
  SetBkColor(source_, RGB(128, 128, 0));
  BitBlt(maskDc, 0, 0, 4, 1, source_, 0, 0, SRCCOPY);
  // With these colours the mask expands to all ones or all zeros, so the AND below either keeps a
  // pixel or clears it.
  SetBkColor(dc_, RGB(255, 255, 255));
  SetTextColor(dc_, RGB(0, 0, 0));
  // Column 0: (255,0,0) ^ (128,128,0) is (127,128,0), the white mask keeps it, and the second XOR
  // gives (255,0,0) back. Column 1: the black mask clears the pixel, and XOR with the black
  // overlay leaves black.
  BitBlt(dc_, 0, 0, 4, 1, source_, 0, 0, SRCINVERT);
  BitBlt(dc_, 0, 0, 4, 1, maskDc, 0, 0, SRCAND);
  BitBlt(dc_, 0, 0, 4, 1, source_, 0, 0, SRCINVERT);
  EXPECT_EQ(Art({0, 0, 4, 1}), "R#B#");
  DeleteDC(maskDc);
  DeleteObject(mask);
}

TEST_F(BlitTest, StretchBltScalesAndMirrors) {
  SetPixel(source_, 0, 0, RGB(255, 0, 0));
  SetPixel(source_, 1, 0, RGB(0, 0, 255));
  EXPECT_TRUE(StretchBlt(dc_, 0, 0, 4, 1, source_, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(Art({0, 0, 4, 1}), "RRBB");
  // A negative source width reads it from right to left.
  EXPECT_TRUE(StretchBlt(dc_, 0, 1, 2, 1, source_, 2, 0, -2, 1, SRCCOPY));
  EXPECT_EQ(Art({0, 1, 2, 2}), "BR");
  // Copying a row onto itself mirrored reads the row as it was before.
  EXPECT_TRUE(StretchBlt(dc_, 0, 0, 4, 1, dc_, 4, 0, -4, 1, SRCCOPY));
  // The row was RRBB. Copied in place from left to right without a snapshot, it would end as BBBB,
  // since the right half would read pixels already replaced.
  EXPECT_EQ(Art({0, 0, 4, 1}), "BBRR");
}

TEST_F(BlitTest, TransfersOutsideEitherBitmapTouchOnlyWhatOverlaps) {
  SetPixel(source_, 3, 1, RGB(0, 255, 0));
  EXPECT_TRUE(BitBlt(dc_, -3, -1, 1000000, 1000000, source_, 0, 0, SRCCOPY));
  // Destination (0,0) reads source (3,1), the last source pixel. The other destination pixels
  // would read past the source, so they stay white.
  EXPECT_EQ(Art({0, 0, 4, 2}), Rows({"G...", "...."}));
  // Only success is checked here: a source rectangle that starts far left of the bitmap is not an
  // error.
  EXPECT_TRUE(StretchBlt(dc_, 0, 0, 4, 2, source_, -1000000, 0, 2000000, 2, SRCCOPY));
}

TEST_F(BlitTest, DibSectionBitsAreThePixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = -2;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  HDC dibDc = CreateCompatibleDC(nullptr);
  SelectObject(dibDc, dib);
  SetPixel(dibDc, 1, 0, RGB(0x11, 0x22, 0x33));
  const auto* bytes = static_cast<const uint8_t*>(bits);
  // Pixel (1, 0) starts at byte 4, as row 0 comes first in a top-down section and a pixel takes 4
  // bytes.
  EXPECT_EQ(bytes[4], 0x33);  // blue, green, red of pixel (1, 0)
  EXPECT_EQ(bytes[5], 0x22);
  EXPECT_EQ(bytes[6], 0x11);
  info.bmiHeader.biBitCount = 24;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // The failed call clears the pointer left by the first section; bytes still points into that
  // section until dib is deleted.
  EXPECT_EQ(bits, nullptr);
  DeleteDC(dibDc);
  DeleteObject(dib);
}

}  // namespace
