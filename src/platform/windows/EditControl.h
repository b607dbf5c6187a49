#pragma once

#include <string>

#include "platform/windows/ControlState.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The "Edit" class (also used for the rich edit class, whose extra messages the
// module's notices send): text with a selection, a modify flag and a length limit.
// Setting the text (WM_SETTEXT) clears the modify flag and sends EN_UPDATE and
// EN_CHANGE; the limit binds only what the user types.
class EditControl : public ControlState {
 public:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The user selects the whole text and types `text` over it, one character at a time:
  // each accepted character sends EN_UPDATE and EN_CHANGE and sets the modify flag;
  // characters past the limit send EN_MAXTEXT and are dropped, non-digits of an
  // ES_NUMBER edit are refused. Empty text deletes the old text. False when the edit
  // is disabled, hidden or read-only.
  [[nodiscard]] static bool UserType(HWND window, const std::u16string& text);

  std::u16string DumpState() const override;

  size_t selStart = 0;
  size_t selEnd = 0;
  bool modified = false;
  size_t limit = kDefaultLimit;
  COLORREF background = 0;

  static constexpr size_t kDefaultLimit = 30000;
};

}  // namespace plat
