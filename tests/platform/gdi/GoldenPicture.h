#pragma once

#include <string>

#include "platform/gdi/GdiTypes.h"

namespace plat::test {

// Compares the picture of a memory device context with a golden PNG of the test tree
// (tests/platform/gdi/golden/<name>.png). Pixels may differ by `tolerance` in each
// colour component (glyph edges vary a little between FreeType versions). When they
// differ more, the context's picture is written beside the test program as
// <name>.actual.png so that a person can look, and the answer says where and how many.
// With Z410_UPDATE_GOLDEN set in the environment the golden picture is rewritten.
struct GoldenResult {
  bool same = false;
  std::string message;
};
GoldenResult CompareWithGolden(HDC dc, const std::string& name, int tolerance = 24);

}  // namespace plat::test
