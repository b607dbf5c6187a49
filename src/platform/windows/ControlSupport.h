#pragma once
// What the standard controls share: reaching a control's state through its handle and
// telling the parent about a change.

#include <memory>
#include <string>

#include "platform/system/World.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowManager.h"

namespace plat {

// A control's window and its state of type State, created on first use. Holding it
// keeps the window alive while the control runs code that may destroy it.
template <class State>
class ControlRef {
 public:
  explicit ControlRef(HWND handle) : window_(Current<WindowManager>().Find(handle)) {
    if (!window_) return;
    if (!window_->control) window_->control = std::make_unique<State>();
    state_ = dynamic_cast<State*>(window_->control.get());
  }
  explicit operator bool() const { return state_ != nullptr; }
  State* operator->() const { return state_; }
  State& operator*() const { return *state_; }
  Window& window() const { return *window_; }

 private:
  std::shared_ptr<Window> window_;
  State* state_ = nullptr;
};

// WM_COMMAND to the control's parent with the control's id and the code.
void SendCommandToParent(HWND control, WORD code);
// WM_DRAWITEM to the owner of an owner-drawn item, with a display context of the
// item's window in the record for the owner to draw with.
void SendOwnerDraw(HWND owner, DRAWITEMSTRUCT& item);
// Marks the window for painting at the next pump.
void Invalidate(HWND window);
// Copies text into a caller's buffer of `size` characters, cut and NUL-terminated;
// answers the characters copied.
LRESULT CopyTextOut(const std::u16string& text, LPWSTR buffer, size_t size);
// The text at a caller's pointer, empty for null.
std::u16string TextIn(LPARAM text);

}  // namespace plat
