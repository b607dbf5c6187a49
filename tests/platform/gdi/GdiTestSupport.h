#pragma once

#include <map>
#include <string>

#include "platform/gdi/Gdi32.h"
#include "support/WorldTest.h"

namespace plat::test {

// A memory device context holding a white 32-bit bitmap of the given size, and the
// pixels of a rectangle of it as text: one character per pixel from a legend, rows
// separated by '\n', '?' for a colour the legend lacks.
class MemoryDcTest : public WorldTest {
 protected:
  void SetUp() override { WorldTest::SetUp(); }

  void MakeSurface(int width, int height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    ASSERT_NE(dc_, nullptr);
    ASSERT_NE(bitmap_, nullptr);
    SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
  }

  static std::string Art(HDC dc, RECT r, const std::map<COLORREF, char>& legend) {
    std::string text;
    for (LONG y = r.top; y < r.bottom; ++y) {
      if (y != r.top) text += '\n';
      for (LONG x = r.left; x < r.right; ++x) {
        auto it = legend.find(GetPixel(dc, x, y));
        text += it == legend.end() ? '?' : it->second;
      }
    }
    return text;
  }

  std::string Art(RECT r) const { return Art(dc_, r, kLegend); }

  // Joins rows with '\n', so expected pictures read as pictures.
  static std::string Rows(std::initializer_list<const char*> rows) {
    std::string text;
    for (const char* row : rows) {
      if (!text.empty()) text += '\n';
      text += row;
    }
    return text;
  }

  inline static const std::map<COLORREF, char> kLegend{
      {RGB(255, 255, 255), '.'}, {RGB(0, 0, 0), '#'},   {RGB(255, 0, 0), 'R'},
      {RGB(0, 255, 0), 'G'},     {RGB(0, 0, 255), 'B'}, {RGB(255, 255, 0), 'Y'},
      {RGB(0, 255, 255), 'C'},   {RGB(255, 0, 255), 'M'}, {RGB(128, 128, 128), '+'},
  };

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

}  // namespace plat::test
