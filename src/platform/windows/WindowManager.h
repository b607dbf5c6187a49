#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/Window.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The window side of the simulated machine (a world area): window classes, the window
// tree, the posted-message queue, timers over the platform clock, focus, registered
// messages, and the records of what has no screen to act on (cursors, help calls).
//
// Windows belong to the thread that drives the user interface, as on Windows; the area
// takes no locks. Handles are never reused, so a stale HWND is found missing.
class WindowManager {
 public:
  struct WindowClass {
    std::u16string name;
    WNDPROC proc = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    ATOM atom = 0;
  };

  struct CreateArgs {
    DWORD exStyle = 0;
    std::u16string className;
    std::u16string text;
    DWORD style = 0;
    RECT rect{};
    HWND parent = nullptr;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    LPVOID param = nullptr;
  };

  struct HelpCall {
    HWND window;
    std::string file;
    UINT command;
    ULONG_PTR data;
    // For HELP_WM_HELP and HELP_CONTEXTMENU: the {control id, help id} pairs handed in,
    // up to their terminator.
    std::vector<std::pair<DWORD, DWORD>> pairs;
  };

  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // 0 with ERROR_CLASS_ALREADY_EXISTS when the name is taken.
  ATOM RegisterClass(const WNDCLASSW& windowClass);
  bool UnregisterClass(std::u16string_view name);
  const WindowClass* FindClass(std::u16string_view name) const;

  // Creates the window and sends WM_NCCREATE and WM_CREATE; null when the class is
  // unknown, the parent is stale or WM_CREATE refused.
  [[nodiscard]] HWND Create(const CreateArgs& args);
  // Sends WM_DESTROY (the window, then its descendants) and WM_NCDESTROY (descendants
  // first), drops the window's timers and frees it; owned windows go first.
  bool Destroy(HWND window);

  // The window of a live handle, else null. The shared pointer keeps it alive while a
  // caller uses it, even if a message handler destroys it meanwhile.
  std::shared_ptr<Window> Find(HWND window) const;
  std::vector<HWND> TopLevelWindows() const;
  size_t WindowCount() const { return windows_.size(); }

  LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool Peek(MSG& message, bool remove);
  // Dispatches every posted message, then the WM_TIMER of every due timer, then
  // WM_PAINT to every visible window that needs painting; returns how many messages
  // were dispatched. Bounded, so a handler that posts for ever cannot hang a test.
  size_t Pump();

  UINT RegisterMessage(std::u16string_view name);

  UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
  bool KillTimer(HWND window, UINT_PTR id);
  size_t TimerCount() const { return timers_.size(); }

  HWND Focus() const { return focus_; }
  // Moves the focus, with WM_KILLFOCUS to the old window and WM_SETFOCUS to the new;
  // answers the old one.
  HWND SetFocus(HWND window);

  HCURSOR Cursor() const { return cursor_; }
  HCURSOR SetCursor(HCURSOR cursor);
  POINT CursorPos() const { return cursorPos_; }
  void SetCursorPos(POINT point) { cursorPos_ = point; }

  void RecordHelp(HelpCall call) { helpCalls_.push_back(std::move(call)); }
  const std::vector<HelpCall>& HelpCalls() const { return helpCalls_; }

  // The window's top-left corner in screen coordinates.
  POINT ScreenOrigin(HWND window) const;
  bool IsVisible(HWND window) const;

 private:
  struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    DWORD lastTick;
    TIMERPROC callback;
  };

  void RegisterSystemClasses();
  void SendDestroy(HWND window);
  void SendNcDestroy(HWND window);
  void Unlink(HWND window);
  size_t DispatchPosted(size_t budget);
  size_t FireTimers(size_t budget);
  size_t PaintInvalid(size_t budget);

  std::map<std::u16string, WindowClass> classes_;  // by upper-cased name
  ATOM nextAtom_ = 0xC000;
  std::map<uintptr_t, std::shared_ptr<Window>> windows_;
  uintptr_t nextHandle_ = 0x40000010;
  std::deque<MSG> posted_;
  std::map<std::u16string, UINT> registeredMessages_;
  UINT nextMessage_ = 0xC000;
  std::vector<Timer> timers_;
  HWND focus_ = nullptr;
  HCURSOR cursor_ = nullptr;
  POINT cursorPos_{};
  std::vector<HelpCall> helpCalls_;
};

}  // namespace plat
