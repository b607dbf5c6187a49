/*
 * Handles painting and clicks of static controls, passing owner drawing and STN_CLICKED to the
 * parent and leaving other messages to the default procedure.
 */
#include "platform/windows/StaticControl.h"

#include "platform/windows/ControlSupport.h"
#include "platform/windows/User32.h"

namespace plat {

LRESULT StaticControl::Proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(handle, message, wParam, lParam);
  auto window = Current<WindowManager>().Find(handle);
  if (!window) return 0;
  // Cleared before the owner draws, so that an invalidation made during the drawing is not wiped
  // out here.
  window->needsPaint = false;
  if ((window->style & SS_TYPEMASK) == SS_OWNERDRAW) {
    DRAWITEMSTRUCT item{ODT_STATIC,
                        static_cast<UINT>(window->id),
                        0,
                        ODA_DRAWENTIRE,
                        (window->style & WS_DISABLED) != 0 ? ODS_DISABLED : 0u,
                        handle,
                        nullptr,
                        RECT{0, 0, window->Width(), window->Height()},
                        0};
    SendOwnerDraw(window->parent, item);
  }
  return 0;
}

bool StaticControl::UserClick(HWND handle) {
  auto window = Current<WindowManager>().Find(handle);
  if (!window || !IsWindowEnabled(handle) || !IsWindowVisible(handle)) return false;
  // A click on an enabled, visible control succeeds even without SS_NOTIFY; only the message to
  // the parent is left out.
  if ((window->style & SS_NOTIFY) != 0) SendCommandToParent(handle, STN_CLICKED);
  return true;
}

}  // namespace plat
