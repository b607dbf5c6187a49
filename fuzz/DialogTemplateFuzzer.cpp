// Dialog templates from resource data: arbitrary bytes are read as a template; one that
// reads is turned into a dialog with its controls, dumped and destroyed.
//
// A template that reads describes only what its bytes hold: as many items as it
// claims, and reading the same bytes again gives the same template.

#include <cstdint>
#include <span>
#include <vector>

#include "../tests/support/DialogTemplateBuilder.h"
#include "FuzzSupport.h"
#include "platform/windows/DialogManager.h"
#include "platform/windows/DialogTemplate.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"

namespace {

using plat::test::DialogTemplateBuilder;

// Returning 1 for WM_INITDIALOG lets the dialog manager set the default focus; 0 for other
// messages leaves them to its default handling.
INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

void WriteSeeds() {
  using B = DialogTemplateBuilder;
  B classic;
  classic.Style(DS_SETFONT | WS_CHILD | WS_VISIBLE).Rect(0, 0, 200, 120).Caption(u"All").Font(8, u"MS Shell Dlg");
  classic.Add(B::Item(B::Name::Ordinal(B::kStatic), 1, u"Label", WS_VISIBLE, 4, 4, 40, 8));
  classic.Add(B::Item(B::Name::Ordinal(B::kEdit), 2, {}, WS_VISIBLE | WS_TABSTOP | ES_NUMBER, 4, 14, 40, 12));
  classic.Add(B::Item(B::Name::Ordinal(B::kButton), 3, u"Check", WS_VISIBLE | BS_AUTOCHECKBOX, 4, 30, 40, 10));
  classic.Add(B::Item(B::Name::Ordinal(B::kListBox), 4, {}, WS_VISIBLE | LBS_NOTIFY, 50, 4, 40, 40));
  classic.Add(B::Item(B::Name::Ordinal(B::kComboBox), 5, {}, WS_VISIBLE | CBS_DROPDOWNLIST, 50, 50, 40, 40));
  classic.Add(B::Item(B::Name::Ordinal(B::kScrollBar), 6, {}, WS_VISIBLE, 100, 4, 40, 10));
  // The class is given by name here, not by ordinal. UDS_AUTOBUDDY takes the preceding window as
  // buddy, so the order of the Add calls matters: moving this item changes its buddy.
  classic.Add(B::Item(u"msctls_updown32", 7, {}, WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT, 100, 20, 10, 12));
  fuzz::WriteSeed(classic.Bytes());

  B extended(true);
  extended.Style(DS_SETFONT | WS_POPUP).Rect(10, 10, 100, 40).Caption(u"Ex").Font(8, u"MS Shell Dlg", 400, 0, 1);
  auto owner = B::Item(B::Name::Ordinal(B::kButton), 10, u"Owner", WS_VISIBLE | BS_OWNERDRAW, 4, 4, 60, 10);
  owner.helpId = 77;
  // Five bytes is no multiple of four, while template items start on four-byte boundaries, so
  // reading the next item depends on skipping the padding.
  owner.creationData = {1, 2, 3, 4, 5};
  extended.Add(owner);
  // The title is an ordinal instead of text, the form that names an icon resource.
  extended.Add(B::Item(B::Name::Ordinal(B::kStatic), 11, B::Name::Ordinal(64082), SS_ICON, 70, 4, 10, 12));
  fuzz::WriteSeed(extended.Bytes());
  fuzz::WriteSeed(B().Caption(u"empty").Bytes());
}

void ExerciseDialog(const plat::DialogTemplate& dialog) {
  HWND handle = plat::DialogManager::Create(nullptr, dialog, nullptr, &QuietProc, 0, {}, false);
  // A template that reads may still give no window; that is an accepted outcome, not a finding.
  if (handle == nullptr) return;
  (void)plat::ui::Dump(handle);
  // Inputs share one process, so a dialog left alive would carry over into later runs.
  DestroyWindow(handle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  auto dialog = plat::DialogTemplate::Parse(bytes);
  if (!dialog) return 0;
  // An item's fixed fields take at least 18 bytes, before its class, title and data. For 100
  // bytes, five items (90) pass and six (108) are reported.
  if (dialog->items.size() * 18 > size) fuzz::Report("more items than the bytes can hold");
  auto again = plat::DialogTemplate::Parse(bytes);
  if (!again || !(*again == *dialog)) fuzz::Report("the same bytes read differently");
  ExerciseDialog(*dialog);
  return 0;
}
