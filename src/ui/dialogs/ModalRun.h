#pragma once

#include "platform/windows/WindowTypes.h"

class GDialog;

namespace ui {

// Runs a modal sub-dialog from a page: settles the page's pending changes, closes the
// page's open changes so that every message inside the dialog is its own outermost
// change, optionally keeps a change set that Cancel (IDCANCEL) rolls back, disables the
// owner while the dialog runs, then re-opens the page's changes and marks the context
// dirty so the page refreshes everything. The dialog's result.
INT_PTR RunModal(GDialog& dialog, HWND owner, int undo, DLGPROC procedure);

// The dialog object of a modal dialog's window: at WM_INITDIALOG the object handed in
// as lParam is given the window and kept in the window's user slot; null before that.
GDialog* ModalObject(HWND window, UINT message, LPARAM lParam);
// After WM_DESTROY has been handled the window forgets its object.
void ForgetModalObjectAfter(HWND window, UINT message);

}  // namespace ui
