/*
 * Runs a modal text prompt whose dialog procedure finds its object through the pointer DoModal
 * passes as the creation parameter. WM_INITDIALOG sets up the prompt, the length limit and a
 * disabled OK button; each edit change then decides whether OK is enabled. OK checks the name
 * first, and a name that passes, or Cancel, stores the text and ends the dialog.
 */
#include "ui/utilities/GGetStringDialog.h"

#include <string>

#include "model/values/TextConversion.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowTypes.h"
#include "ui/utilities/BoundDialogProc.h"
#include "ui/utilities/DialogText.h"
#include "ui/utilities/MessageBoxes.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr UINT kNameNotKept = 11055;

bool IsBlank(const OLWString& text) {
  // Empty text counts as blank; only the space character is skipped, so a lone tab is not blank.
  for (uint32_t i = 0; i < text.Length(); ++i) {
    if (text.CharAt(i) != u' ') return false;
  }
  return true;
}

}  // namespace

GGetStringDialog::GGetStringDialog(HWND owner, UINT promptId, int maxLength)
    : owner_(owner), promptId_(promptId), maxLength_(maxLength) {}

GGetStringDialog::~GGetStringDialog() = default;

INT_PTR GGetStringDialog::DoModal() {
  // A null module would stand for the host executable, which has no such template.
  if (GetResourceModule() == nullptr) return -1;
  // The call returns only after the dialog has ended, so the pointer to this object stays valid
  // throughout.
  return DialogBoxParamW(GetResourceModule(), MAKEINTRESOURCEW(kTemplateId), owner_, &GetStrDlgProc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR GGetStringDialog::GetStrDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return BoundDialogProc<GGetStringDialog>(dialog, message, wParam, lParam);
}

INT_PTR GGetStringDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  if (message == WM_INITDIALOG) OnInitDialog(dialog);
  if (message == WM_COMMAND) OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
  return 0;
}

void GGetStringDialog::OnInitDialog(HWND dialog) {
  OLWString prompt;
  LoadResString(promptId_, prompt);
  SetDlgItemTextIfChanged(dialog, kPromptText, prompt.Data());
  if (maxLength_ != 0) SendDlgItemMessageW(dialog, kEdit, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // OK waits for the first EN_CHANGE that finds text other than spaces.
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
}

void GGetStringDialog::OnCommand(HWND dialog, WORD id, WORD code) {
  if (id == kEdit && code == EN_CHANGE) {
    EnableWindow(GetDlgItem(dialog, IDOK), IsBlank(EditText(dialog)) ? FALSE : TRUE);
  } else if (id == IDOK && !WholeNarrow(EditText(dialog))) {
    TellNameNotKept(dialog);
  } else if (id == IDOK || id == IDCANCEL) {
    // The text is read while the edit field still exists. Cancel stores it as well, so a caller
    // must go by DoModal's result, not by Text().
    text_ = EditText(dialog);
    EndDialog(dialog, id);
  }
}

// Said under the prompt's own caption; the name is left selected in its field to be changed.
void GGetStringDialog::TellNameNotKept(HWND dialog) {
  OLWString text;
  (void)LoadResString(kNameNotKept, text);
  std::u16string caption(static_cast<size_t>(GetWindowTextLengthW(dialog)) + 1, u'\0');
  caption.resize(static_cast<size_t>(GetWindowTextW(dialog, caption.data(), static_cast<int>(caption.size()))));
  (void)ShowMessageBox(dialog, text, OLWString(caption.c_str()), MB_OK | MB_ICONEXCLAMATION);
  // The selection from 0 to -1 covers the whole name, so typing replaces it.
  HWND edit = GetDlgItem(dialog, kEdit);
  (void)SetFocus(edit);
  (void)SendMessageW(edit, EM_SETSEL, 0, -1);
}

OLWString GGetStringDialog::EditText(HWND dialog) {
  HWND edit = GetDlgItem(dialog, kEdit);
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, u'\0');
  // The returned length leaves out the terminator, for which the buffer has one extra place.
  const int length = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  return OLWString(text.data(), static_cast<uint32_t>(length > 0 ? length : 0));
}
