/*
 * Keeps the drawing state of a device context, converts between its logical and device
 * coordinates, and answers capability queries. The conversions and lengths all go through Scale
 * with the window and viewport extents of the current state, so a Restore changes their results at
 * once. When a printer is attached, it answers the capabilities and receives the recorded lines;
 * otherwise fixed screen values are answered and the lines are dropped.
 */
#include "platform/gdi/DeviceContext.h"

#include <cmath>
#include <cstdlib>

namespace plat {

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kScreenDpi = 96;

// Multiplies in double, because the product of two LONGs can overflow. Halves round away from
// zero: 5 * 3 / 2 gives 8, and -5 gives -8. A zero extent leaves the value unscaled instead of
// dividing by it.
LONG Scale(LONG value, LONG numerator, LONG denominator) {
  if (denominator == 0) return value;
  const double scaled = static_cast<double>(value) * numerator / denominator;
  return static_cast<LONG>(std::lround(scaled));
}

}  // namespace

DeviceContext::DeviceContext(Kind kind, DcState initial, std::unique_ptr<PrinterDevice> printer)
    : kind_(kind), state_(std::move(initial)), printer_(std::move(printer)) {}

int DeviceContext::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

// With three states saved, -1 means level 3 and -3 means level 1. Restoring a level also discards
// it and those above: level 2 of 3 leaves one saved. The state is copied out before the resize
// destroys it. A refused level changes nothing.
bool DeviceContext::Restore(int level) {
  const int depth = static_cast<int>(saved_.size());
  const int target = level < 0 ? depth + level + 1 : level;
  if (level == 0 || target < 1 || target > depth) return false;
  state_ = saved_[static_cast<size_t>(target - 1)];
  saved_.resize(static_cast<size_t>(target - 1));
  return true;
}

POINT DeviceContext::ToDevice(POINT p) const {
  const DcState& s = state_;
  return POINT{Scale(p.x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
               Scale(p.y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y};
}

POINT DeviceContext::ToLogical(POINT p) const {
  const DcState& s = state_;
  return POINT{Scale(p.x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
               Scale(p.y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

// Maps the two corners separately, so extents of opposite sign can give a right below its left;
// the result is not put in order.
RECT DeviceContext::ToDevice(const RECT& r) const {
  const POINT a = ToDevice(POINT{r.left, r.top});
  const POINT b = ToDevice(POINT{r.right, r.bottom});
  return RECT{a.x, a.y, b.x, b.y};
}

LONG DeviceContext::DeviceLengthX(LONG logical) const {
  return std::abs(Scale(logical, state_.viewportExt.cx, state_.windowExt.cx));
}

LONG DeviceContext::DeviceLengthY(LONG logical) const {
  return std::abs(Scale(logical, state_.viewportExt.cy, state_.windowExt.cy));
}

LONG DeviceContext::LogicalLengthX(LONG device) const {
  return std::abs(Scale(device, state_.windowExt.cx, state_.viewportExt.cx));
}

LONG DeviceContext::LogicalLengthY(LONG device) const {
  return std::abs(Scale(device, state_.windowExt.cy, state_.viewportExt.cy));
}

// The axis with the smaller scale decides and the other viewport extent shrinks, keeping its sign.
// A window of 100 x 100 with a viewport of 200 x -400 has ratios 2 and 4, so the viewport becomes
// 200 x -200.
void DeviceContext::FitIsotropic() {
  DcState& s = state_;
  if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0) return;
  const double ratioX = std::abs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
  const double ratioY = std::abs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
  if (ratioX < ratioY) {
    const LONG magnitude = static_cast<LONG>(std::lround(std::abs(s.windowExt.cy) * ratioX));
    s.viewportExt.cy = s.viewportExt.cy < 0 ? -magnitude : magnitude;
  } else if (ratioY < ratioX) {
    const LONG magnitude = static_cast<LONG>(std::lround(std::abs(s.windowExt.cx) * ratioY));
    s.viewportExt.cx = s.viewportExt.cx < 0 ? -magnitude : magnitude;
  }
}

int DeviceContext::Caps(int index) const {
  if (printer_) return printer_->Caps(index);
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES:
    case PHYSICALWIDTH: return kScreenWidth;
    case VERTRES:
    case PHYSICALHEIGHT: return kScreenHeight;
    // Millimetres, at 25.4 to the inch in whole-number arithmetic: 1024 * 254 / 960 gives 270, the
    // fraction cut off.
    case HORZSIZE: return kScreenWidth * 254 / (kScreenDpi * 10);
    case VERTSIZE: return kScreenHeight * 254 / (kScreenDpi * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    default: return 0;
  }
}

void DeviceContext::Record(std::string line) {
  if (printer_) printer_->Record(std::move(line));
}

}  // namespace plat
