/*
 * The Win32 dialog calls as thin wrappers over DialogManager. Each creating call first gets a
 * parsed template, by resource name or from memory, and stops there if that fails; the parsed copy
 * is a local that outlives the creation or the whole modal run.
 */
#include "platform/windows/Dialogs.h"

#include "platform/windows/DialogManager.h"

using plat::DialogManager;

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                        LPARAM initParam) {
  auto dialog = DialogManager::Load(instance, templateName);
  if (!dialog) return nullptr;
  return DialogManager::Create(instance, *dialog, parent, proc, initParam,
                               DialogManager::Origin::Of(templateName), false);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM initParam) {
  auto dialog = DialogManager::FromMemory(dialogTemplate);
  if (!dialog) return nullptr;
  // The empty origin leaves the dialog without ordinal or name.
  return DialogManager::Create(instance, *dialog, parent, proc, initParam, {}, false);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
  auto dialog = DialogManager::Load(instance, templateName);
  // Failure is -1, since 0 is a result a dialog may pass to EndDialog.
  if (!dialog) return -1;
  return DialogManager::RunModal(instance, *dialog, owner, proc, initParam,
                                 DialogManager::Origin::Of(templateName));
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
  auto dialog = DialogManager::FromMemory(dialogTemplate);
  if (!dialog) return -1;
  // With no origin, the script is looked up by the template's title.
  return DialogManager::RunModal(instance, *dialog, owner, proc, initParam, {});
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  return DialogManager::End(dialog, result) ? TRUE : FALSE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogManager::DefaultProc(dialog, message, wParam, lParam);
}
