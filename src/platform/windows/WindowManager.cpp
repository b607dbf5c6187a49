/*
 * Simulates a window system in memory: a class table, windows keyed by handle, a message queue,
 * timers and the focus. Create looks up a class, stores the window and then lets its procedure
 * accept or refuse it. Messages reach procedures synchronously through Send, while posted
 * messages, due timers and painting wait for Pump. Handlers may call back in and create or destroy
 * windows, so the loops here work on copies and look handles up again.
 */
#include "platform/windows/WindowManager.h"

#include <algorithm>

#include "platform/gdi/WindowSurfaces.h"
#include "platform/system/Clock.h"
#include "platform/system/LastError.h"
#include "platform/text/NameCase.h"
#include "platform/system/World.h"
#include "platform/windows/ButtonControl.h"
#include "platform/windows/ComboBoxControl.h"
#include "platform/windows/DialogManager.h"
#include "platform/windows/EditControl.h"
#include "platform/windows/ListBoxControl.h"
#include "platform/windows/ScrollBarControl.h"
#include "platform/windows/StaticControl.h"
#include "platform/windows/TabControl.h"
#include "platform/windows/UpDownControl.h"

namespace plat {

namespace {

// More than any dialog needs in one pump; a handler that posts for ever stops here.
constexpr size_t kPumpBudget = 100000;

}  // namespace

WindowManager::WindowManager() { RegisterSystemClasses(); }

WindowManager::~WindowManager() = default;

// Goes through RegisterClass like other classes, so the names fold the same way and atoms follow
// table order: Button gets 0xC000, Static 0xC001. Runs from the constructor, before a window can
// be created.
void WindowManager::RegisterSystemClasses() {
  struct SystemClass {
    const char16_t* name;
    WNDPROC proc;
    int extra;
  };
  const SystemClass kClasses[] = {
      {u"Button", &ButtonControl::Proc, 0},
      {u"Static", &StaticControl::Proc, 0},
      {u"Edit", &EditControl::Proc, 0},
      {u"RichEdit20W", &EditControl::Proc, 0},
      {u"ListBox", &ListBoxControl::Proc, 0},
      {u"ComboBox", &ComboBoxControl::Proc, 0},
      {u"ScrollBar", &ScrollBarControl::Proc, 0},
      {u"msctls_updown32", &UpDownControl::Proc, 0},
      {u"SysTabControl32", &TabControl::Proc, 0},
      {kDialogClassName, &DialogManager::DefaultProc, DLGWINDOWEXTRA},
  };
  for (const SystemClass& c : kClasses) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = c.proc;
    windowClass.cbWndExtra = c.extra;
    windowClass.lpszClassName = c.name;
    RegisterClass(windowClass);
  }
}

// Answers 0 on failure, with the reason in the last error. An atom is used up after the checks
// pass, so a refused registration leaves no gap in the numbers.
ATOM WindowManager::RegisterClass(const WNDCLASSW& windowClass) {
  if (windowClass.lpszClassName == nullptr || windowClass.lpfnWndProc == nullptr ||
      windowClass.cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Keys are case-folded, so registering "BUTTON" fails once "Button" exists. The entry keeps the
  // spelling it was given.
  std::u16string key = FoldCase(windowClass.lpszClassName);
  if (classes_.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  WindowClass entry{windowClass.lpszClassName, windowClass.lpfnWndProc, windowClass.cbWndExtra,
                    windowClass.hInstance,     windowClass.hCursor,     nextAtom_++};
  classes_.emplace(std::move(key), entry);
  return entry.atom;
}

// Does not look for windows of the class. Those go on working, because Create copied the name and
// the procedure into them.
bool WindowManager::UnregisterClass(std::u16string_view name) {
  if (classes_.erase(FoldCase(name)) == 0) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return false;
  }
  return true;
}

// The pointer leads into the map and stays valid while that class is registered; adding other
// classes does not move it.
const WindowManager::WindowClass* WindowManager::FindClass(std::u16string_view name) const {
  auto it = classes_.find(FoldCase(name));
  return it == classes_.end() ? nullptr : &it->second;
}

// WS_CHILD decides what args.parent and args.id mean: a child gets a parent and keeps its id,
// while another window gets an owner and id 0. The text is not stored here; it travels to the
// procedure in the create structure.
HWND WindowManager::Create(const CreateArgs& args) {
  const WindowClass* windowClass = FindClass(args.className);
  if (windowClass == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (args.parent != nullptr && !Find(args.parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((args.style & WS_CHILD) != 0 && args.parent == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto window = std::make_shared<Window>();
  window->handle = reinterpret_cast<HWND>(nextHandle_);
  nextHandle_ += 4;
  window->className = windowClass->name;
  window->proc = windowClass->proc;
  window->style = args.style;
  window->exStyle = args.exStyle;
  window->id = (args.style & WS_CHILD) != 0 ? args.id : 0;
  window->rect = args.rect;
  window->instance = args.instance;
  window->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
  if ((args.style & WS_CHILD) != 0) {
    window->parent = args.parent;
  } else {
    window->owner = args.parent;
  }
  window->needsPaint = (args.style & WS_VISIBLE) != 0;
  const HWND handle = window->handle;
  // The window must be in the map before the first message, since Send finds it there and handlers
  // may already use the handle.
  windows_.emplace(reinterpret_cast<uintptr_t>(handle), window);
  // The parent was checked above and no handler has run since, so this lookup cannot come back
  // null.
  if (window->parent != nullptr) Find(window->parent)->children.push_back(handle);

  // CREATESTRUCTW lists height before width and top before left. The structure and its strings
  // live for the two creation messages, so a handler has to copy what it wants to keep.
  CREATESTRUCTW create{args.param,
                       args.instance,
                       reinterpret_cast<HMENU>(args.id),
                       args.parent,
                       static_cast<int>(window->Height()),
                       static_cast<int>(window->Width()),
                       static_cast<int>(args.rect.top),
                       static_cast<int>(args.rect.left),
                       static_cast<LONG>(args.style),
                       args.text.c_str(),
                       windowClass->name.c_str(),
                       args.exStyle};
  const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
  // A refused WM_NCCREATE skips WM_CREATE. Either refusal goes through Destroy, so the procedure
  // still receives WM_DESTROY and WM_NCDESTROY and can release what it set up.
  if (Send(handle, WM_NCCREATE, 0, createParam) == 0 ||
      Send(handle, WM_CREATE, 0, createParam) == -1) {
    Destroy(handle);
    return nullptr;
  }
  return handle;
}

// A null handle is not found, because handles start at 0x40000010. The walks up the parent chain
// rely on this to end at a top-level window.
std::shared_ptr<Window> WindowManager::Find(HWND window) const {
  auto it = windows_.find(reinterpret_cast<uintptr_t>(window));
  return it == windows_.end() ? nullptr : it->second;
}

// The map is ordered by handle and handles grow, so the result is in creation order.
std::vector<HWND> WindowManager::TopLevelWindows() const {
  std::vector<HWND> result;
  for (const auto& [value, window] : windows_) {
    if (!window->IsChild()) result.push_back(window->handle);
  }
  return result;
}

// Owned windows are gathered before the first is destroyed, because the recursion erases entries
// from the map being walked.
bool WindowManager::Destroy(HWND handle) {
  auto window = Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  std::vector<HWND> owned;
  for (const auto& [value, other] : windows_) {
    if (other->owner == handle) owned.push_back(other->handle);
  }
  for (HWND child : owned) Destroy(child);
  // Clears the focus when it lies on the window or on a descendant. If an edit in a dialog has the
  // focus and the dialog is destroyed, the walk goes from edit to dialog, matches, and the edit
  // gets WM_KILLFOCUS while both still exist.
  if (focus_ != nullptr) {
    for (auto f = Find(focus_); f; f = Find(f->parent)) {
      if (f->handle == handle) {
        SetFocus(nullptr);
        break;
      }
    }
  }
  SendDestroy(handle);
  SendNcDestroy(handle);
  return true;
}

// Nothing is removed in this pass, so a WM_DESTROY handler can still reach the children. The child
// list is copied because handlers may change it.
void WindowManager::SendDestroy(HWND handle) {
  auto window = Find(handle);
  if (!window) return;
  Send(handle, WM_DESTROY, 0, 0);
  for (HWND child : std::vector<HWND>(window->children)) SendDestroy(child);
}

// Removal runs from the leaves upward. The copy is essential: Unlink takes each child out of this
// window's own list during the loop.
void WindowManager::SendNcDestroy(HWND handle) {
  auto window = Find(handle);
  if (!window) return;
  for (HWND child : std::vector<HWND>(window->children)) SendNcDestroy(child);
  Send(handle, WM_NCDESTROY, 0, 0);
  Unlink(handle);
}

// Drops what is stored under the handle: the entry in the parent, timers, queued messages and the
// surface. Messages still queued for the window are therefore not delivered. The Window object
// itself lasts until the last shared pointer to it goes.
void WindowManager::Unlink(HWND handle) {
  auto window = Find(handle);
  if (!window) return;
  if (auto parent = Find(window->parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  }
  std::erase_if(timers_, [handle](const Timer& t) { return t.window == handle; });
  std::erase_if(posted_, [handle](const MSG& m) { return m.hwnd == handle; });
  windows_.erase(reinterpret_cast<uintptr_t>(handle));
  Current<WindowSurfaces>().Forget(handle);
}

// The local shared pointer keeps the Window alive while its procedure runs, even if the handler
// destroys it. An unknown handle gives 0, which a handler may also answer; the last error tells
// them apart.
LRESULT WindowManager::Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto window = Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return window->proc(handle, message, wParam, lParam);
}

// A null window is accepted. Time and cursor position are those of the posting, not of the
// dispatch.
bool WindowManager::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && !Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  posted_.push_back(MSG{window, message, wParam, lParam, Current<Clock>().TickCount(), cursorPos_});
  return true;
}

bool WindowManager::Peek(MSG& message, bool remove) {
  if (posted_.empty()) return false;
  message = posted_.front();
  if (remove) posted_.pop_front();
  return true;
}

// Repeats rounds until one does nothing, and paints in a round without messages or timers. If a
// paint handler posts one message, the rounds dispatch 1, 1 and 0, and the answer is 2. The
// helpers stay within the budget they are given, so the unsigned subtractions cannot wrap.
size_t WindowManager::Pump() {
  size_t dispatched = 0;
  for (;;) {
    size_t step = DispatchPosted(kPumpBudget - dispatched);
    step += FireTimers(kPumpBudget - dispatched - step);
    if (step == 0) step = PaintInvalid(kPumpBudget - dispatched);
    dispatched += step;
    if (step == 0 || dispatched >= kPumpBudget) return dispatched;
  }
}

// Takes a message off the queue before its handler runs, so a nested pump does not deliver it
// again. What handlers post is picked up by the same loop.
size_t WindowManager::DispatchPosted(size_t budget) {
  size_t dispatched = 0;
  MSG message;
  while (dispatched < budget && Peek(message, true)) {
    ++dispatched;
    // A WM_TIMER with an lParam carries its callback there, and the callback is called in place of
    // the window procedure. Other messages without a window are counted and dropped.
    if (message.message == WM_TIMER && message.lParam != 0) {
      reinterpret_cast<TIMERPROC>(message.lParam)(message.hwnd, WM_TIMER, message.wParam,
                                                  message.time);
    } else if (message.hwnd != nullptr) {
      Send(message.hwnd, message.message, message.wParam, message.lParam);
    }
  }
  return dispatched;
}

// Collects due timers first and calls them afterwards, because handlers may set or kill timers.
// Missed periods merge: a 100 ms timer last ticked at 0 fires once at 350 and is next due at 450.
// The unsigned difference survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. Timers
// beyond the budget keep their old tick and stay due.
size_t WindowManager::FireTimers(size_t budget) {
  const DWORD now = Current<Clock>().TickCount();
  std::vector<Timer> due;
  for (Timer& timer : timers_) {
    if (due.size() < budget && now - timer.lastTick >= timer.elapse) {
      timer.lastTick = now;
      due.push_back(timer);
    }
  }
  // A timer killed by an earlier tick's handler does not fire.
  size_t fired = 0;
  for (const Timer& timer : due) {
    auto live = std::find_if(timers_.begin(), timers_.end(), [&timer](const Timer& t) {
      return t.window == timer.window && t.id == timer.id;
    });
    if (live == timers_.end()) continue;
    ++fired;
    if (timer.callback != nullptr) {
      timer.callback(timer.window, WM_TIMER, timer.id, now);
    } else {
      Send(timer.window, WM_TIMER, timer.id, 0);
    }
  }
  return fired;
}

// Hidden windows keep their flag and are painted once they and their ancestors are visible.
// Handles are gathered first, since a paint handler may destroy windows.
size_t WindowManager::PaintInvalid(size_t budget) {
  std::vector<HWND> invalid;
  for (const auto& [value, window] : windows_) {
    if (window->needsPaint && IsVisible(window->handle)) invalid.push_back(window->handle);
  }
  size_t painted = 0;
  for (HWND handle : invalid) {
    if (painted == budget) break;
    auto window = Find(handle);
    if (!window || !window->needsPaint) continue;
    // Cleared before the message, so a handler that invalidates its window again gets another
    // paint in a later round.
    window->needsPaint = false;
    Send(handle, WM_PAINT, 0, 0);
    ++painted;
  }
  return painted;
}

// The same name, in whatever case, gives the same number, counted up from 0xC000.
UINT WindowManager::RegisterMessage(std::u16string_view name) {
  if (name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto [it, added] = registeredMessages_.emplace(FoldCase(name), nextMessage_);
  if (added) ++nextMessage_;
  return it->second;
}

// Setting an existing window and id pair replaces that timer and restarts its period. Id 0 is
// answered as 1, because 0 means failure, but the timer is stored under 0 and KillTimer needs that
// value.
UINT_PTR WindowManager::SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  if (window != nullptr && !Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (window == nullptr) {
    // A timer without a window gets an id of its own.
    id = 1;
    while (std::any_of(timers_.begin(), timers_.end(),
                       [id](const Timer& t) { return t.window == nullptr && t.id == id; })) {
      ++id;
    }
  }
  const DWORD now = Current<Clock>().TickCount();
  for (Timer& timer : timers_) {
    if (timer.window == window && timer.id == id) {
      timer = Timer{window, id, elapse, now, callback};
      return id != 0 ? id : 1;
    }
  }
  timers_.push_back(Timer{window, id, elapse, now, callback});
  return id != 0 ? id : 1;
}

bool WindowManager::KillTimer(HWND window, UINT_PTR id) {
  return std::erase_if(timers_, [window, id](const Timer& t) {
           return t.window == window && t.id == id;
         }) != 0;
}

// The focus changes before a message goes out, so handlers already see the new window. If A loses
// the focus to B and A's handler moves it to C, the inner call notifies B and C, and the outer
// call sends B no WM_SETFOCUS.
HWND WindowManager::SetFocus(HWND window) {
  if (window != nullptr && !Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const HWND old = focus_;
  if (old == window) return old;
  focus_ = window;
  if (old != nullptr && Find(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The losing window's handler may have moved the focus on already.
  if (window != nullptr && focus_ == window) {
    Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HCURSOR WindowManager::SetCursor(HCURSOR cursor) {
  HCURSOR old = cursor_;
  cursor_ = cursor;
  return old;
}

// Adds up the offsets along the parent chain; owners do not count. A child at (10, 20) in a dialog
// at (100, 50) gives (110, 70), and an unknown handle gives (0, 0).
POINT WindowManager::ScreenOrigin(HWND handle) const {
  POINT origin{0, 0};
  for (auto window = Find(handle); window; window = Find(window->parent)) {
    origin.x += window->rect.left;
    origin.y += window->rect.top;
  }
  return origin;
}

bool WindowManager::IsVisible(HWND handle) const {
  auto window = Find(handle);
  // Without this test an unknown handle would skip the loop and count as visible.
  if (!window) return false;
  for (; window; window = Find(window->parent)) {
    if ((window->style & WS_VISIBLE) == 0) return false;
  }
  return true;
}

}  // namespace plat
