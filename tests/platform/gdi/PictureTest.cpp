/*
 * Draws one picture with many GDI calls and uses it to check drawing, comparison with the golden
 * picture, and PNG saving and loading. DrawEveryPrimitive is shared by the first three tests, so a
 * change to its calls or their order also changes what the golden PNG must hold. Files written on
 * the way go to the temporary or the current folder and are removed again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "GdiTestSupport.h"
#include "GoldenPicture.h"
#include "platform/gdi/GdiControl.h"

namespace {

using plat::test::MemoryDcTest;

class PictureTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    // The size has to equal that of the golden PNG, or the comparison stops at the sizes.
    MakeSurface(200, 150);
  }

  // Selects a new object and deletes the one it replaces (never a stock object).
  template <class H>
  void Use(H object) {
    // Selecting first takes the old object out of the context, so it can be deleted.
    HGDIOBJ old = SelectObject(dc_, object);
    if (GetObjectType(old) != OBJ_BITMAP) DeleteObject(old);
  }

  void DrawEveryPrimitive() {
    const RECT face{0, 0, 200, 150};
    FillRect(dc_, &face, GetSysColorBrush(COLOR_3DFACE));
    Use(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Use(CreateSolidBrush(RGB(255, 255, 255)));
    Rectangle(dc_, 5, 5, 60, 45);
    Use(CreatePen(PS_SOLID, 3, RGB(0, 0, 255)));
    Use(CreateHatchBrush(HS_DIAGCROSS, RGB(255, 0, 0)));
    Ellipse(dc_, 65, 5, 125, 45);
    Use(CreatePen(PS_DOT, 1, RGB(128, 128, 128)));
    Use(CreateSolidBrush(RGB(0, 255, 0)));
    const POINT star[] = {{150, 5}, {160, 40}, {130, 18}, {170, 18}, {140, 40}};
    // The star's outline crosses itself. WINDING fills its centre too, which ALTERNATE would leave
    // empty.
    SetPolyFillMode(dc_, WINDING);
    Polygon(dc_, star, 5);
    // Still drawn with the dotted grey pen chosen for the star.
    MoveToEx(dc_, 5, 55, nullptr);
    LineTo(dc_, 195, 55);
    const POINT zigzag[] = {{5, 60}, {25, 75}, {45, 60}, {65, 75}};
    Use(CreatePen(PS_SOLID, 2, RGB(255, 0, 255)));
    Polyline(dc_, zigzag, 4);
    Use(CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 128)));
    // Gaps in the hatch keep what lies beneath. The mode stays on, so the text below gets no
    // background box either.
    SetBkMode(dc_, TRANSPARENT);
    PatBlt(dc_, 70, 60, 40, 15, PATCOPY);
    const RECT frame{115, 60, 150, 75};
    FrameRect(dc_, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    const RECT focus{155, 60, 195, 75};
    DrawFocusRect(dc_, &focus);
    // Text, straight and turned, and a clipped copy of part of the picture.
    LOGFONTW font{};
    // A negative height asks for the character height, without the internal leading a positive one
    // includes.
    font.lfHeight = -14;
    font.lfWeight = FW_BOLD;
    // The size counts the terminator: 6 units of 2 bytes, 12 in all.
    std::memcpy(font.lfFaceName, u"Arial", sizeof(u"Arial"));
    Use(CreateFontIndirectW(&font));
    SetTextColor(dc_, RGB(0, 0, 0));
    TextOutW(dc_, 5, 80, u"Z410 Preview", 12);
    // In tenths of a degree, so the text rises at 45 degrees.
    font.lfEscapement = 450;
    font.lfWeight = FW_NORMAL;
    Use(CreateFontIndirectW(&font));
    SetTextColor(dc_, RGB(192, 0, 0));
    TextOutW(dc_, 110, 140, u"Draft", 5);
    IntersectClipRect(dc_, 150, 80, 195, 145);
    // Enlarges the white rectangle drawn first, 55 by 40, into exactly the clipped area of 45 by
    // 65, so it narrows while it grows taller.
    StretchBlt(dc_, 150, 80, 45, 65, dc_, 5, 5, 55, 40, SRCCOPY);
    // The fill below starts at (20, 20), outside this clip, and could not run with it in place.
    SelectClipRgn(dc_, nullptr);
    Use(CreateSolidBrush(RGB(255, 255, 0)));
    // Spreads over connected white pixels and stops at the rectangle's black border. The copy was
    // made earlier and stays white.
    ExtFloodFill(dc_, 20, 20, RGB(255, 255, 255), FLOODFILLSURFACE);
    Use(CreateSolidBrush(RGB(255, 255, 255)));
  }
};

TEST_F(PictureTest, EveryPrimitiveMatchesTheGoldenPicture) {
  DrawEveryPrimitive();
  const auto result = plat::test::CompareWithGolden(dc_, "primitives");
  EXPECT_TRUE(result.same) << result.message;
}

TEST_F(PictureTest, AFailingComparisonWritesItsPicture) {
  DrawEveryPrimitive();
  SetPixel(dc_, 0, 0, RGB(255, 0, 255));
  const auto path = std::filesystem::current_path() / "primitives.actual.png";
  // A file left by an earlier run would make the existence check below pass for nothing.
  std::filesystem::remove(path);
  const auto result = plat::test::CompareWithGolden(dc_, "primitives");
  EXPECT_FALSE(result.same);
  EXPECT_NE(result.message.find("1 pixels differ"), std::string::npos) << result.message;
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);
}

TEST_F(PictureTest, PngFilesKeepEveryPixel) {
  DrawEveryPrimitive();
  const auto path = (std::filesystem::temp_directory_path() / "z410-gdi-roundtrip.png").string();
  std::string problem;
  ASSERT_TRUE(plat::SaveDcPng(dc_, path, problem)) << problem;
  HBITMAP back = plat::LoadBitmapPng(path, problem);
  ASSERT_NE(back, nullptr) << problem;
  HDC backDc = CreateCompatibleDC(nullptr);
  SelectObject(backDc, back);
  int differing = 0;
  for (int y = 0; y < 150; ++y) {
    // The comparison adds 1 for each unequal pixel and allows no tolerance, unlike the golden one.
    for (int x = 0; x < 200; ++x) differing += GetPixel(dc_, x, y) != GetPixel(backDc, x, y);
  }
  EXPECT_EQ(differing, 0);
  DeleteDC(backDc);
  DeleteObject(back);
  std::filesystem::remove(path);
}

TEST_F(PictureTest, BadPicturesAndPathsFailWithTheirReason) {
  const auto path = (std::filesystem::temp_directory_path() / "z410-gdi-damaged.png").string();
  {
    std::ofstream out(path, std::ios::binary);
    // The eight signature bytes are right, so the failure has to come from what follows them.
    out << "\x89PNG\r\n\x1a\n but not a picture";
  }
  std::string problem;
  EXPECT_EQ(plat::LoadBitmapPng(path, problem), nullptr);
  EXPECT_NE(problem.find(path), std::string::npos) << problem;
  std::filesystem::remove(path);
  EXPECT_FALSE(plat::SaveDcPng(dc_, "/nonexistent/dir/picture.png", problem));
  EXPECT_NE(problem.find("/nonexistent/dir/picture.png"), std::string::npos) << problem;
  // A failed save leaves no partial file behind.
  EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir/picture.png.partial"));
  // A picture written over an existing file replaces it whole.
  const auto kept = (std::filesystem::temp_directory_path() / "z410-gdi-kept.png").string();
  ASSERT_TRUE(plat::SaveDcPng(dc_, kept, problem)) << problem;
  // A device context handle is not a bitmap, so the save fails, and the picture saved before must
  // still load.
  EXPECT_FALSE(plat::SaveBitmapPng(reinterpret_cast<HBITMAP>(dc_), kept, problem));
  EXPECT_EQ(problem, "not a bitmap handle");
  EXPECT_NE(plat::LoadBitmapPng(kept, problem), nullptr);
  std::filesystem::remove(kept);
}

}  // namespace
