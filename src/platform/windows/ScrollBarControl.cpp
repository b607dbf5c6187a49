/*
 * Keeps a scroll bar's range, page and position, and turns a user's scrolling into messages for
 * the parent. Proc is the program's side: the setters store values, pull the position back into
 * the allowed span and answer with a position, without telling the parent. UserScroll goes the
 * other way: it reports the scroll but leaves the position alone, so the bar moves only if the
 * parent answers with a setter message.
 */
#include "platform/windows/ScrollBarControl.h"

#include <algorithm>
#include <string>

#include "platform/windows/ControlSupport.h"
#include "platform/windows/User32.h"

namespace plat {

namespace {

// The highest position: the page covers the last positions of the range.
int Highest(const ScrollBarControl& bar) {
  // With range 0..100 and page 10 the highest position is 91; pages 0 and 1 both leave it at 100.
  // The 64-bit arithmetic avoids overflow, and a page larger than the range yields the minimum,
  // which keeps the bounds given to std::clamp in order.
  const int64_t highest = int64_t{bar.maximum} - std::max<int64_t>(int64_t{bar.page} - 1, 0);
  return static_cast<int>(std::max<int64_t>(highest, bar.minimum));
}

int Clamp(const ScrollBarControl& bar, int position) {
  return std::clamp(position, bar.minimum, Highest(bar));
}

LRESULT SetInfo(ScrollBarControl& bar, const SCROLLINFO* info) {
  if (info == nullptr) return bar.position;
  // The range comes first because the page limit is worked out from it. The clamp runs last, even
  // without SIF_POS, because a new range or page can leave the old position outside.
  if ((info->fMask & SIF_RANGE) != 0) {
    bar.minimum = info->nMin;
    bar.maximum = std::max(info->nMin, info->nMax);
  }
  if ((info->fMask & SIF_PAGE) != 0) {
    bar.page = std::min<UINT>(info->nPage, static_cast<UINT>(bar.maximum - bar.minimum + 1));
  }
  if ((info->fMask & SIF_POS) != 0) bar.position = info->nPos;
  bar.position = Clamp(bar, bar.position);
  return bar.position;
}

LRESULT GetInfo(const ScrollBarControl& bar, SCROLLINFO* info) {
  if (info == nullptr) return FALSE;
  if ((info->fMask & SIF_RANGE) != 0) {
    info->nMin = bar.minimum;
    info->nMax = bar.maximum;
  }
  if ((info->fMask & SIF_PAGE) != 0) info->nPage = bar.page;
  if ((info->fMask & SIF_POS) != 0) info->nPos = bar.position;
  if ((info->fMask & SIF_TRACKPOS) != 0) info->nTrackPos = bar.trackPosition;
  return TRUE;
}

}  // namespace

LRESULT ScrollBarControl::Proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlRef<ScrollBarControl> bar(handle);
  if (!bar) return 0;
  switch (message) {
    case SBM_SETPOS: {
      const int old = bar->position;
      bar->position = Clamp(*bar, static_cast<int>(static_cast<intptr_t>(wParam)));
      Invalidate(handle);
      return old;
    }
    case SBM_GETPOS: return bar->position;
    case SBM_SETRANGE: {
      const int old = bar->position;
      bar->minimum = static_cast<int>(static_cast<intptr_t>(wParam));
      bar->maximum = std::max(bar->minimum, static_cast<int>(lParam));
      bar->position = Clamp(*bar, bar->position);
      return old;
    }
    case SBM_GETRANGE:
      if (auto* low = reinterpret_cast<int*>(wParam)) *low = bar->minimum;
      if (auto* high = reinterpret_cast<int*>(lParam)) *high = bar->maximum;
      return 0;
    case SBM_SETSCROLLINFO:
      Invalidate(handle);
      return SetInfo(*bar, reinterpret_cast<const SCROLLINFO*>(lParam));
    case SBM_GETSCROLLINFO: return GetInfo(*bar, reinterpret_cast<SCROLLINFO*>(lParam));
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

bool ScrollBarControl::UserScroll(HWND handle, WORD code, int thumb) {
  ControlRef<ScrollBarControl> bar(handle);
  if (!bar || !IsWindowEnabled(handle) || !IsWindowVisible(handle)) return false;
  const Window& window = bar.window();
  const UINT message = (window.style & SBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
  const bool carriesThumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
  // The message has room for only 16 bits of the thumb position; a tracked one is kept here in
  // full, where SIF_TRACKPOS reads it back.
  if (code == SB_THUMBTRACK) bar->trackPosition = thumb;
  auto& windows = Current<WindowManager>();
  // Read once, so both messages go to the same parent even if the first handler changes it.
  const HWND parent = window.parent;
  windows.Send(parent, message, MAKEWPARAM(code, carriesThumb ? static_cast<WORD>(thumb) : 0),
               reinterpret_cast<LPARAM>(handle));
  windows.Send(parent, message, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(handle));
  return true;
}

std::u16string ScrollBarControl::DumpState() const {
  const std::string text = "pos=" + std::to_string(position) + " range=" +
                           std::to_string(minimum) + ".." + std::to_string(maximum);
  return std::u16string(text.begin(), text.end());
}

}  // namespace plat
