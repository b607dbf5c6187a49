#pragma once

#include "ui/dialogs/GDialog.h"

// A modal sub-dialog opened from a page, with an optional undo of everything changed
// inside it when it is cancelled.
class GModalDialog : public GDialog {
 public:
  GModalDialog(int dialogId, GUIContext* context, int helpFlag, uint16_t helpContextId)
      : GDialog(dialogId, context, helpFlag, helpContextId) {}

  // OK, Cancel and Close go to a wrapper that owns the button, then end the dialog; OK
  // only when every wrapper lets it close the dialog.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Runs the dialog owned by `owner`; with undo 1 Cancel restores what changed in it.
  INT_PTR DoModal(HWND owner, int undo);

  static INT_PTR ModalDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // True for the command ids that end a modal dialog: IDOK, IDCANCEL and IDCLOSE.
  static bool IsClosingCommand(WORD id);
};
