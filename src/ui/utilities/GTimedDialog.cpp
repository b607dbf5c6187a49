/*
 * Shows a modal notice built from a dialog template in a separately loaded resource module. Run
 * holds that module for the whole life of the dialog and passes the object along as the creation
 * parameter. Messages arrive at ModalDlgProc and go through BoundDialogProc, with DialogProc
 * choosing the handler. Initialisation fills the texts, sets the bold font and starts the timer;
 * destruction stops the timer and records the check box, whose answer outlives the window in
 * showAgain_.
 */
#include "ui/utilities/GTimedDialog.h"

#include "platform/gdi/Gdi32.h"
#include "platform/modules/Modules.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowTypes.h"
#include "ui/utilities/BoundDialogProc.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr BYTE kProofQuality = 2;

// The three emphasised texts, in the order they get the bold font.
constexpr int kBoldTexts[] = {GTimedDialog::kSecondBoldText, GTimedDialog::kFirstBoldText,
                              GTimedDialog::kThirdBoldText};

}  // namespace

GTimedDialog::GTimedDialog(uint16_t dialogId, uint16_t intervalMs, const std::array<OLWString, kTextCount>& texts)
    : dialogId_(dialogId), intervalMs_(intervalMs), texts_(texts) {}

GTimedDialog::~GTimedDialog() {
  // The dialog's own font belongs to the dialog; only the bold one is ours.
  if (boldFont_ != nullptr) DeleteObject(boldFont_);
}

INT_PTR GTimedDialog::Run(HWND owner, const OLWString& resourceModuleName) {
  if (GetModuleInstance() == nullptr) SetModuleInstance(OwnModuleHandle());
  if (!LoadResourceModule(resourceModuleName)) {
    // A failed load has still counted a user, so it must be balanced here too.
    FreeResourceModule();
    return -1;
  }
  // An owner that was already disabled stays disabled afterwards, since only one found enabled is
  // enabled again.
  const BOOL ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (owner != nullptr) EnableWindow(owner, FALSE);
  const INT_PTR result = DialogBoxParamW(GetResourceModule(), MAKEINTRESOURCEW(dialogId_), owner, &ModalDlgProc,
                                         reinterpret_cast<LPARAM>(this));
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  // Comes after the dialog has ended, because the template is taken from this module.
  FreeResourceModule();
  return result;
}

INT_PTR GTimedDialog::ModalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return BoundDialogProc<GTimedDialog>(dialog, message, wParam, lParam);
}

INT_PTR GTimedDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return 1;
    case WM_DESTROY: OnDestroy(dialog); return 1;
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam)) ? 1 : 0;
    default: return 0;
  }
}

void GTimedDialog::OnInitDialog(HWND dialog) {
  SetDlgItemTextW(dialog, kTitleText, texts_[0].Data());
  GiveBoldFont(dialog);
  // The third emphasised control gets a background and font here but no text from texts_. A zero
  // wParam makes the message use the colour given in lParam.
  for (int id : kBoldTexts) {
    SendDlgItemMessageW(dialog, id, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
  }
  SetDlgItemTextW(dialog, kBodyText, texts_[1].Data());
  SetDlgItemTextW(dialog, kFirstBoldText, texts_[2].Data());
  SetDlgItemTextW(dialog, kSecondBoldText, texts_[3].Data());
  SetDlgItemTextW(dialog, kFooterText, texts_[4].Data());
  startTime_ = std::clock();
  SetTimer(dialog, kTimerId, intervalMs_, nullptr);
}

// The emphasised texts take the title's font, made bold.
void GTimedDialog::GiveBoldFont(HWND dialog) {
  const auto font = reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(dialog, kTitleText, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  // A control using the system font answers null; the emphasised texts then keep the font they
  // have.
  if (font == nullptr || GetObjectW(font, sizeof description, &description) != sizeof description) return;
  description.lfWeight |= FW_BOLD;
  description.lfQuality = kProofQuality;
  // Running the same object again comes through here a second time, so the earlier font is freed
  // first. The new one stays in the member because controls do not take ownership of a font set by
  // WM_SETFONT.
  if (boldFont_ != nullptr) DeleteObject(boldFont_);
  boldFont_ = CreateFontIndirectW(&description);
  if (boldFont_ == nullptr) return;
  for (int id : kBoldTexts) {
    SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), 0);
  }
}

void GTimedDialog::OnDestroy(HWND dialog) {
  KillTimer(dialog, kTimerId);
  // The child controls still exist during WM_DESTROY, so the box can be read here whichever button
  // ended the dialog.
  if (IsDlgButtonChecked(dialog, kDoNotShowAgain) == BST_CHECKED) showAgain_ = 0;
}

bool GTimedDialog::OnCommand(HWND dialog, WORD id) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
    // The button id becomes the result of Run; help, by contrast, leaves the dialog open.
    case IDCLOSE: EndDialog(dialog, id); return true;
    case IDHELP: WinHelpA(dialog, helpFile_.Data(), HELP_CONTEXT, kHelpContext); return true;
    default: return false;
  }
}
