#include "ui/utilities/GGetStringDialog.h"

#include <string>

#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowTypes.h"
#include "ui/utilities/BoundDialogProc.h"
#include "ui/utilities/DialogText.h"
#include "ui/utilities/ResourceModule.h"

namespace {

bool IsBlank(const OLWString& text) {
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
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
}

void GGetStringDialog::OnCommand(HWND dialog, WORD id, WORD code) {
  if (id == kEdit && code == EN_CHANGE) {
    EnableWindow(GetDlgItem(dialog, IDOK), IsBlank(EditText(dialog)) ? FALSE : TRUE);
  } else if (id == IDOK || id == IDCANCEL) {
    text_ = EditText(dialog);
    EndDialog(dialog, id);
  }
}

OLWString GGetStringDialog::EditText(HWND dialog) {
  HWND edit = GetDlgItem(dialog, kEdit);
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, u'\0');
  const int length = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  return OLWString(text.data(), static_cast<uint32_t>(length > 0 ? length : 0));
}
