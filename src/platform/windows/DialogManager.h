#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/windows/DialogTemplate.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

inline constexpr char16_t kDialogClassName[] = u"#32770";

// Dialogs from templates: creation (controls, WM_SETFONT, WM_INITDIALOG, focus), the
// default dialog procedure, ending, and the scripted modal run.
class DialogManager {
 public:
  // Where a template came from, for the script lookup and the dump.
  struct Origin {
    std::optional<WORD> ordinal;
    std::u16string name;

    static Origin Of(LPCWSTR resourceName);
  };

  // Creates the dialog and its controls and sends WM_INITDIALOG; shows it when the
  // template has WS_VISIBLE (or `forceVisible`). Null when a control's class is unknown
  // or the dialog was destroyed during WM_INITDIALOG.
  [[nodiscard]] static HWND Create(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc,
                                   LPARAM initParam, const Origin& origin, bool modal);

  // Runs the dialog modally: the owner is disabled, the dialog shown and painted, its
  // script run (or Escape pressed); ends with the EndDialog result (IDCANCEL when the
  // dialog never ends itself); -1 when it cannot be created.
  static INT_PTR RunModal(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                          DLGPROC proc, LPARAM initParam, const Origin& origin);

  // The default dialog procedure: calls the dialog procedure kept in DWL_DLGPROC and
  // answers its DWL_MSGRESULT for the messages it handled.
  static LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  static bool End(HWND window, INT_PTR result);

  // The bytes of a named template, parsed; empty (with the error set) when missing or
  // damaged.
  [[nodiscard]] static std::optional<DialogTemplate> Load(HINSTANCE instance, LPCWSTR name);
  // A template handed in by pointer: read as far as the template itself extends.
  [[nodiscard]] static std::optional<DialogTemplate> FromMemory(const void* dialogTemplate);
};

}  // namespace plat
