/*
 * Copies out a pen's LOGPEN and decides pixel by pixel whether a styled line is drawn, using a
 * table of run lengths for each dashed style.
 */
#include "platform/gdi/GdiPen.h"

#include <cstring>

namespace plat {

namespace {

// On-off run lengths of the styled pens, in device pixels; the pattern repeats.
struct DashPattern {
  int runs[6];
  int count;
};

const DashPattern* PatternOf(int style) {
  static constexpr DashPattern kDash{{18, 6}, 2};
  static constexpr DashPattern kDot{{1, 1}, 2};
  static constexpr DashPattern kDashDot{{9, 6, 3, 6}, 4};
  static constexpr DashPattern kDashDotDot{{9, 3, 3, 3, 3, 3}, 6};
  switch (style) {
    case PS_DASH: return &kDash;
    case PS_DOT: return &kDot;
    case PS_DASHDOT: return &kDashDot;
    case PS_DASHDOTDOT: return &kDashDotDot;
    default: return nullptr;
  }
}

}  // namespace

int GdiPen::Describe(int size, void* out) const {
  const int needed = static_cast<int>(sizeof(LOGPEN));
  if (out == nullptr) return needed;
  if (size < needed) return 0;
  std::memcpy(out, &pen_, sizeof pen_);
  return needed;
}

bool GdiPen::DrawsAt(int step) const {
  const DashPattern* pattern = PatternOf(Style());
  // Styles without a pattern draw everywhere, except the null pen.
  if (pattern == nullptr) return !IsNull();
  int period = 0;
  for (int i = 0; i < pattern->count; ++i) period += pattern->runs[i];
  int at = step % period;
  // Even runs are on and odd runs are off. For PS_DASHDOT at step 40, the period is 24 and `at` is
  // 16; taking off 9 and 6 leaves 1, inside the third run, so it draws.
  for (int i = 0; i < pattern->count; ++i) {
    if (at < pattern->runs[i]) return i % 2 == 0;
    at -= pattern->runs[i];
  }
  return false;
}

}  // namespace plat
