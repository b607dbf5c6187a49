/*
 * Compares a drawn picture with a stored PNG, pixel by pixel, and saves the drawn one when they
 * differ. In update mode the PNG is first written from the context and then compared like any
 * other.
 */
#include "GoldenPicture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiControl.h"
#include "support/BuildPaths.h"

namespace plat::test {

namespace {

std::string GoldenPath(const std::string& name) {
  return std::string(::test::TestSourceDir()) + "/platform/gdi/golden/" + name + ".png";
}

int Distance(COLORREF a, COLORREF b) {
  // The largest component difference counts, not the sum: 20, 20 and 20 give 20.
  const int dr = std::abs(GetRValue(a) - GetRValue(b));
  const int dg = std::abs(GetGValue(a) - GetGValue(b));
  const int db = std::abs(GetBValue(a) - GetBValue(b));
  return std::max(dr, std::max(dg, db));
}

}  // namespace

// The context needs one-to-one mapping and no clip, as GetPixel takes logical coordinates and
// gives CLR_INVALID outside the clip.
GoldenResult CompareWithGolden(HDC dc, const std::string& name, int tolerance) {
  std::string problem;
  // Being set is enough, whatever the value.
  if (std::getenv("Z410_UPDATE_GOLDEN") != nullptr) {
    if (!SaveDcPng(dc, GoldenPath(name), problem)) return {false, problem};
  }
  HBITMAP golden = LoadBitmapPng(GoldenPath(name), problem);
  if (golden == nullptr) return {false, problem};
  HDC goldenDc = CreateCompatibleDC(nullptr);
  SelectObject(goldenDc, golden);
  BITMAP actualSize{};
  BITMAP goldenSize{};
  GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof actualSize, &actualSize);
  GetObjectW(golden, sizeof goldenSize, &goldenSize);
  GoldenResult result{true, {}};
  int differing = 0;
  // Sizes come first, so the loop reads inside both bitmaps.
  if (actualSize.bmWidth != goldenSize.bmWidth || actualSize.bmHeight != goldenSize.bmHeight) {
    result = {false, "size differs from the golden picture"};
  } else {
    for (LONG y = 0; y < goldenSize.bmHeight; ++y) {
      for (LONG x = 0; x < goldenSize.bmWidth; ++x) {
        if (Distance(GetPixel(dc, x, y), GetPixel(goldenDc, x, y)) > tolerance) ++differing;
      }
    }
    if (differing > 0) result = {false, std::to_string(differing) + " pixels differ from the golden picture"};
  }
  DeleteDC(goldenDc);
  DeleteObject(golden);
  if (!result.same) {
    const std::string actual = (std::filesystem::current_path() / (name + ".actual.png")).string();
    // If this save fails, the result still reports the mismatch, only without a path.
    if (SaveDcPng(dc, actual, problem)) result.message += "; the picture drawn is " + actual;
  }
  return result;
}

}  // namespace plat::test
