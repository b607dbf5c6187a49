/*
 * Turns a parsed dialog template into live windows and runs the result, modeless or modal. Create
 * builds a hidden frame, attaches the DialogState and the dialog procedure, adds the controls,
 * sends WM_INITDIALOG and only then shows the dialog; RunModal wraps this with a disabled owner, a
 * queued script, a cancel and a record of the run. Messages reach the application's procedure
 * through DefaultProc, which falls back to DefaultHandling for what the procedure leaves alone.
 * Both sides meet in the window's DialogState: End marks it ended and stores the result, and
 * RunModal checks that mark between its steps.
 */
#include "platform/windows/DialogManager.h"

#include "platform/system/LastError.h"
#include "platform/system/MessageBox.h"
#include "platform/modules/ResourceStrings.h"
#include "platform/system/World.h"
#include "platform/windows/ControlSupport.h"
#include "platform/windows/DialogFonts.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/DialogTemplateSource.h"
#include "platform/windows/User32.h"

namespace plat {

namespace {

HFONT FontOf(const DialogTemplate& dialog) { return Current<DialogFonts>().FontOf(dialog); }

// A template in the caller's memory carries no size; it is read up to its own end,
// and never further than this.
constexpr size_t kLargestTemplate = 1 << 20;

WindowManager& Windows() { return Current<WindowManager>(); }

// The template gives a position and a size, while MapDialogRect converts edges, so the size is
// added first: x 10, y 20, cx 50, cy 14 becomes the rectangle 10, 20, 60, 34 in dialog units
// before it is mapped.
RECT PixelsOf(HWND dialog, int16_t x, int16_t y, int16_t cx, int16_t cy) {
  RECT rect{x, y, x + cx, y + cy};
  MapDialogRect(dialog, &rect);
  return rect;
}

// An ordinal wins over a name: 0x81 gives entry 1 of the predefined classes, Edit.
std::u16string ClassOf(const DialogTemplate::NameOrOrdinal& windowClass) {
  if (windowClass.ordinal) return DialogTemplate::ClassOfOrdinal(*windowClass.ordinal);
  return windowClass.name;
}

// Stops at the first control that cannot be made and leaves the earlier ones in place; Create then
// destroys the frame.
bool CreateControls(HWND handle, HINSTANCE instance, const DialogTemplate& dialog) {
  for (const DialogTemplate::Item& item : dialog.items) {
    WindowManager::CreateArgs args;
    args.className = ClassOf(item.windowClass);
    args.text = item.title.name;
    args.style = item.style | WS_CHILD;
    args.exStyle = item.exStyle;
    args.parent = handle;
    // Sign-extended from 32 bits, so an extended item's id of 0xFFFFFFFF becomes -1, while a
    // classic item's 0xFFFF was read as 16 bits and stays 65535.
    args.id = static_cast<LONG_PTR>(static_cast<int32_t>(item.id));
    args.instance = instance;
    // Points into the template, so it is good only as long as the caller keeps the template alive.
    args.param = item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data());
    args.rect = PixelsOf(handle, item.x, item.y, item.cx, item.cy);
    const HWND control = Windows().Create(args);
    if (control == nullptr) return false;
    if (dialog.hasFont) Windows().Send(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(dialog)), 0);
  }
  return true;
}

HWND CreateFrame(HINSTANCE instance, const DialogTemplate& dialog, HWND parent) {
  WindowManager::CreateArgs args;
  args.className = dialog.windowClass.IsEmpty() ? kDialogClassName : ClassOf(dialog.windowClass);
  args.text = dialog.title;
  // Kept hidden until Create has added the controls and WM_INITDIALOG has run, so a half-built
  // dialog is not shown.
  args.style = dialog.style & ~WS_VISIBLE;
  args.exStyle = dialog.exStyle;
  args.parent = parent;
  args.instance = instance;
  const HWND handle = Windows().Create(args);
  if (handle == nullptr) return nullptr;
  auto window = Windows().Find(handle);
  window->rect = PixelsOf(handle, dialog.x, dialog.y, dialog.cx, dialog.cy);
  // A template may name a window class with fewer extra bytes, but DWL_DLGPROC and DWL_MSGRESULT
  // need this room. A larger area is left as it is.
  if (window->extra.size() < static_cast<size_t>(DLGWINDOWEXTRA)) {
    window->extra.resize(static_cast<size_t>(DLGWINDOWEXTRA), 0);
  }
  return handle;
}

// The state belongs to the window and goes with it, so fetch the pointer again after sending
// messages.
DialogState* DialogOf(HWND handle) {
  auto window = Windows().Find(handle);
  return window ? window->dialog.get() : nullptr;
}

// A window that is gone, or has no dialog state, counts as ended.
bool HasEnded(HWND handle) {
  const DialogState* state = DialogOf(handle);
  return state == nullptr || state->ended;
}

// Only asks: the dialog procedure gets the cancel command and decides whether to call EndDialog.
// The command goes out even when the dialog has no IDCANCEL control.
void PressEscape(HWND dialog) {
  Windows().Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  Windows().Pump();
}

// A button is restyled only if it has the expected push-button type, so a check box keeps its
// style though its id becomes the default. The old button is demoted first: if newId is already
// the default, the button goes to plain and back, where the reverse order would leave it plain.
void ChangeDefaultButton(HWND dialog, DialogState& state, int newId) {
  const auto restyle = [dialog](int id, DWORD from, DWORD to) {
    HWND button = GetDlgItem(dialog, id);
    auto window = Windows().Find(button);
    if (window && window->className == u"Button" && (window->style & BS_TYPEMASK) == from) {
      Windows().Send(button, BM_SETSTYLE, to, TRUE);
    }
  };
  restyle(state.defaultId, BS_DEFPUSHBUTTON, BS_PUSHBUTTON);
  state.defaultId = newId;
  restyle(newId, BS_PUSHBUTTON, BS_DEFPUSHBUTTON);
}

// The id of the first default push button the template placed, IDOK when it placed none:
// DM_SETDEFID then takes the default style from the button that has it.
int TemplateDefaultId(const Window& dialog) {
  for (HWND child : dialog.children) {
    auto control = Windows().Find(child);
    if (control && control->className == u"Button" && (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return control->id;
    }
  }
  return IDOK;
}

// Messages whose dialog-procedure answer is the message's result itself.
bool AnswersDirectly(UINT message) {
  // These answers carry a value, such as the brush for a WM_CTLCOLOR message, which would be lost
  // if DefaultProc read DWL_MSGRESULT instead.
  return message == WM_INITDIALOG || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
         message == WM_COMPAREITEM || message == WM_QUERYDRAGICON ||
         (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

LRESULT DefaultHandling(HWND handle, DialogState* state, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  switch (message) {
    // Zero makes Create leave the focus alone.
    case WM_INITDIALOG: return 0;
    case DM_SETDEFID:
      if (state != nullptr) ChangeDefaultButton(handle, *state, static_cast<int>(wParam));
      return TRUE;
    case DM_GETDEFID:
      // The high word marks the id as valid, unlike the plain 0 of a window without dialog state.
      return state == nullptr ? 0 : MAKELONG(static_cast<WORD>(state->defaultId), DC_HASDEFID);
    case WM_CLOSE:
      // Closing only becomes a cancel command; the window stays until the procedure acts on it.
      Windows().Send(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(handle, IDCANCEL)));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        PressEscape(handle);
      } else if (wParam == VK_RETURN && state != nullptr) {
        Windows().Send(handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(state->defaultId), BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(handle, state->defaultId)));
      }
      return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace

DialogManager::Origin DialogManager::Origin::Of(LPCWSTR resourceName) {
  Origin origin;
  // MAKEINTRESOURCEW(101) is a pointer whose value is 101 and gives ordinal 101; a real string
  // pointer fills the name instead.
  if (IS_INTRESOURCE(resourceName)) {
    origin.ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(resourceName));
  } else if (resourceName != nullptr) {
    origin.name = resourceName;
  }
  return origin;
}

HWND DialogManager::Create(HINSTANCE instance, const DialogTemplate& dialog, HWND parent,
                           DLGPROC proc, LPARAM initParam, const Origin& origin, bool modal) {
  const HWND handle = CreateFrame(instance, dialog, parent);
  if (handle == nullptr) return nullptr;
  auto window = Windows().Find(handle);
  // The state and the procedure go in before the controls, so messages that reach the dialog while
  // its controls are created find both.
  window->dialog = std::make_unique<DialogState>();
  window->dialog->modal = modal;
  window->dialog->templateOrdinal = origin.ordinal;
  window->dialog->templateName = origin.name;
  window->dialog->fontFace = dialog.typeface;
  window->dialog->fontPointSize = dialog.pointSize;
  SetWindowLongPtrW(handle, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (!CreateControls(handle, instance, dialog)) {
    Windows().Destroy(handle);
    // Set after Destroy, whose own calls could otherwise overwrite the error.
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // Needs the controls in place, and must precede WM_INITDIALOG, where the procedure may already
  // send DM_SETDEFID.
  window->dialog->defaultId = TemplateDefaultId(*window);
  if (dialog.hasFont) Windows().Send(handle, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(dialog)), 0);
  const HWND first = GetNextDlgTabItem(handle, nullptr, FALSE);
  const LRESULT setFocus =
      Windows().Send(handle, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (!Windows().Find(handle)) return nullptr;
  // A nonzero answer asks for the default focus; zero means the procedure has dealt with it. The
  // control is looked up again because the procedure may have destroyed it.
  if (setFocus != 0 && first != nullptr && Windows().Find(first)) Windows().SetFocus(first);
  // A dialog that called EndDialog during WM_INITDIALOG is not shown.
  if ((dialog.style & WS_VISIBLE) != 0 && !HasEnded(handle)) ShowWindow(handle, SW_SHOW);
  return handle;
}

INT_PTR DialogManager::RunModal(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                                DLGPROC proc, LPARAM initParam, const Origin& origin) {
  // True only if the owner was enabled before, so an owner that was already disabled is not
  // enabled at the end.
  const bool disabledOwner = owner != nullptr && IsWindowEnabled(owner);
  if (disabledOwner) EnableWindow(owner, FALSE);
  const HWND handle = Create(instance, dialog, owner, proc, initParam, origin, true);
  if (handle == nullptr) {
    if (disabledOwner) EnableWindow(owner, TRUE);
    return -1;
  }
  auto& scripts = Current<DialogScripts>();
  // Worked out now, while the dialog state exists; the run is recorded after the window is
  // destroyed.
  const std::u16string key = DialogScripts::KeyOf(*DialogOf(handle), dialog.title);
  bool scripted = false;
  if (!HasEnded(handle)) {
    ShowWindow(handle, SW_SHOW);
    Windows().Pump();
  }
  // A dialog that has already ended takes no script, which then stays queued for the next dialog
  // with the same key.
  if (!HasEnded(handle)) {
    if (auto script = scripts.Take(*DialogOf(handle), dialog.title)) {
      scripted = true;
      script(handle);
      Windows().Pump();
    }
  }
  // Also reached when a script ran but left the dialog open.
  if (!HasEnded(handle)) PressEscape(handle);
  // Still open after the cancel command: the run closes it from here with IDCANCEL.
  const bool forced = !HasEnded(handle);
  const INT_PTR result = forced ? IDCANCEL : DialogOf(handle)->result;
  if (Windows().Find(handle)) Windows().Destroy(handle);
  if (disabledOwner) {
    // Enabled before the focus moves, as a disabled window cannot take it.
    EnableWindow(owner, TRUE);
    Windows().SetFocus(owner);
  }
  scripts.Record({key, scripted, forced, result});
  return result;
}

LRESULT DialogManager::DefaultProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto window = Windows().Find(handle);
  if (!window) return 0;
  const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(handle, DWL_DLGPROC));
  if (proc != nullptr) {
    // Cleared so that a handled message which sets no result answers 0, not the value of an
    // earlier message. A nested message to the same dialog clears it too, so a procedure should
    // set it just before returning.
    SetWindowLongPtrW(handle, DWL_MSGRESULT, 0);
    const INT_PTR handled = proc(handle, message, wParam, lParam);
    // With the window gone its extra bytes cannot be read, so the procedure's own answer has to
    // do.
    if (!Windows().Find(handle)) return handled;
    if (handled != 0) {
      return AnswersDirectly(message) ? handled : GetWindowLongPtrW(handle, DWL_MSGRESULT);
    }
  }
  return DefaultHandling(handle, window->dialog.get(), message, wParam, lParam);
}

// Marks and hides the dialog but does not destroy it, so the calling procedure can go on using the
// handle. RunModal reads the result and destroys the window later; a modeless dialog stays until
// its owner destroys it. A second call replaces the result.
bool DialogManager::End(HWND handle, INT_PTR result) {
  DialogState* state = DialogOf(handle);
  if (state == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  state->ended = true;
  state->result = result;
  ShowWindow(handle, SW_HIDE);
  return true;
}

// The error tells the two failures apart: a missing template sets ERROR_RESOURCE_NAME_NOT_FOUND,
// one that does not parse ERROR_INVALID_PARAMETER.
std::optional<DialogTemplate> DialogManager::Load(HINSTANCE instance, LPCWSTR name) {
  auto bytes = Current<DialogTemplateSource>().Find(instance, name);
  if (!bytes) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return {};
  }
  auto dialog = DialogTemplate::Parse(*bytes);
  if (!dialog) SetLastError(ERROR_INVALID_PARAMETER);
  return dialog;
}

std::optional<DialogTemplate> DialogManager::FromMemory(const void* dialogTemplate) {
  if (dialogTemplate == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  auto dialog = DialogTemplate::Parse(
      std::span<const uint8_t>(static_cast<const uint8_t*>(dialogTemplate), kLargestTemplate));
  if (!dialog) SetLastError(ERROR_INVALID_PARAMETER);
  return dialog;
}

}  // namespace plat
