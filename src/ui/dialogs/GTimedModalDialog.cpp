/*
 * Runs a notice that ends by button or by timeout. WM_INITDIALOG checks the settings value and
 * starts the clock, each WM_TIMER compares the elapsed time with the limit, and WM_DESTROY stops
 * the timer and stores the tick of the box.
 */
#include "ui/dialogs/GTimedModalDialog.h"

#include "platform/system/Time.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/dialogs/ModalRun.h"

namespace {
constexpr DWORD kMillisecondsPerSecond = 1000;
}

INT_PTR GTimedModalDialog::OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) {
  int enabled = 0;
  (void)Context()->SettingsView().GetValue(attributeId_, &enabled);
  // A disabled notice ends during its own initialization, before it is shown, with the same IDOK
  // as a timeout.
  if (enabled == 0) {
    (void)EndDialog(window, IDOK);
  } else {
    start_ = GetTickCount();
    (void)SetTimer(window, kTimerId, kTimerPeriod, nullptr);
  }
  return GDialog::DialogProc(WM_INITDIALOG, wParam, lParam);
}

INT_PTR GTimedModalDialog::OnDestroy(HWND window, WPARAM wParam, LPARAM lParam) {
  (void)KillTimer(window, kTimerId);
  // The box is read while the dialog's controls still exist, so a tick counts after a timeout as
  // well as after a button. A template without the box is allowed.
  if (GetDlgItem(window, kDoNotShowAgainId) != nullptr && IsDlgButtonChecked(window, kDoNotShowAgainId) == BST_CHECKED) {
    (void)Context()->SettingsView().SetValue(attributeId_, 0);
  }
  return GDialog::DialogProc(WM_DESTROY, wParam, lParam);
}

void GTimedModalDialog::OnTimer(HWND window) {
  // Unsigned difference: correct across a wrap of the tick count.
  const DWORD elapsed = GetTickCount() - start_;
  // Whole seconds are compared: with a limit of 5, 4999 ms gives 4 and the notice stays, 5000 ms
  // gives 5 and it ends. The 250 ms timer period can add a short delay.
  if (elapsed / kMillisecondsPerSecond >= timeout_) (void)EndDialog(window, IDOK);
}

INT_PTR GTimedModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(window, wParam, lParam);
    case WM_DESTROY:
      return OnDestroy(window, wParam, lParam);
    case WM_TIMER:
      OnTimer(window);
      return 0;
    case WM_COMMAND:
      // Unlike GModalDialog, OK ends the notice without asking the wrappers.
      if (GModalDialog::IsClosingCommand(LOWORD(wParam))) {
        if (GetDlgItem(window, LOWORD(wParam)) != nullptr) (void)RouteById(LOWORD(wParam), message, wParam, lParam);
        (void)EndDialog(window, LOWORD(wParam));
        return 0;
      }
      return GDialog::DialogProc(message, wParam, lParam);
    default:
      return GDialog::DialogProc(message, wParam, lParam);
  }
}

INT_PTR GTimedModalDialog::DoModal(HWND owner, int undo) { return ui::RunModal(*this, owner, undo, &ModalDlgProc); }

INT_PTR GTimedModalDialog::ModalDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* dialog = static_cast<GTimedModalDialog*>(ui::ModalObject(window, message, lParam));
  if (dialog == nullptr) return 0;
  const INT_PTR result = dialog->DialogProc(window, message, wParam, lParam);
  ui::ForgetModalObjectAfter(window, message);
  return result;
}
