/*
 * Connects the controls of a sample property page to the settings and applies a rule between two
 * of them. Attaching a wrapper prepares its controls, ShowValue carries a feature's value to the
 * screen, and OnCommand carries the user's input back. The rule then sees the changes, may correct
 * the paper, and records in the UI state whether stapling is available, which StatedValueFeature
 * reads for the check box in the sub-dialog. The page owns its wrappers and the button's wrapper
 * owns the sub-dialog, so the constructor keeps plain pointers only to wrappers that are asked for
 * later.
 */
#include "SamplePage.h"

#include <algorithm>
#include <utility>

#include "UITestIds.h"
#include "UITestSheet.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/context/UIMessages.h"

namespace ui::test {

namespace {

const GControlHelpEntry kDuplexMap[] = {{IDC_UITEST_DUPLEX, kDuplexHelp}, {0, 0}};
const GControlHelpEntry kPaperMap[] = {{IDC_UITEST_PAPER, kPaperHelp}, {IDC_UITEST_PAPER_LABEL, -1}, {0, 0}};
// The order matters: SpinEditWrapper takes entry 0 as the edit and entry 1 as the spin.
const GControlHelpEntry kCopiesMap[] = {
    {IDC_UITEST_COPIES, kCopiesHelp}, {IDC_UITEST_COPIES_SPIN, kCopiesHelp}, {0, 0}};
const GControlHelpEntry kDetailsMap[] = {{IDC_UITEST_DETAILS, 0}, {0, 0}};
const GControlHelpEntry kStapleMap[] = {{IDC_UITEST_STAPLE, 3004}, {0, 0}};

bool Holds(const GChangeList& changes, int32_t id) {
  return std::find(changes.begin(), changes.end(), id) != changes.end();
}

}  // namespace

int16_t StatedValueFeature::GetState() {
  int state = 0;
  (void)Context()->StateView().GetValue(stateId_, &state);
  return static_cast<int16_t>(state);
}

// The base class owns the feature; feature_ is a typed view of it, and the cast holds because the
// constructor accepts nothing but a GValueFeature.
CheckBoxWrapper::CheckBoxWrapper(std::unique_ptr<GValueFeature> feature, const GControlHelpEntry* map)
    : GControlWrapper(std::move(feature), map), feature_(static_cast<GValueFeature*>(Feature())) {}

void CheckBoxWrapper::ShowValue(int force) {
  if (force == 1 || feature_->HasChanged() != 0) {
    (void)CheckDlgButton(DialogWindow(), ControlId(0), feature_->GetValue() == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
}

// The box has already toggled itself when the command arrives, so its state is read, not flipped.
void CheckBoxWrapper::OnCommand() {
  (void)feature_->SetValue(IsDlgButtonChecked(DialogWindow(), ControlId(0)) == BST_CHECKED ? 1 : 0);
}

void CheckBoxWrapper::EnableControl(uint16_t index, int enable) {
  ++enableCalls;
  GControlWrapper::EnableControl(index, enable);
}

ListWrapper::ListWrapper(std::unique_ptr<GValueFeature> feature, const GControlHelpEntry* map,
                         std::vector<Item> items)
    : GControlWrapper(std::move(feature), map),
      feature_(static_cast<GValueFeature*>(Feature())),
      items_(std::move(items)) {}

// Emptying the box first keeps a second attach from doubling the items.
void ListWrapper::OnAttach() {
  combo_.Attach(DialogWindow(), ControlId(0));
  (void)combo_.ResetContent();
  for (const Item& item : items_) (void)combo_.AddItem(LoadUIString(nullptr, item.stringId), item.value);
}

void ListWrapper::ShowValue(int force) {
  if (force == 1 || feature_->HasChanged() != 0) (void)combo_.SelectByData(feature_->GetValue());
}

void ListWrapper::OnCommand() {
  if (HIWORD(CurrentCommand()) == CBN_SELCHANGE) (void)feature_->SetValue(static_cast<int16_t>(combo_.SelectedData()));
}

SpinEditWrapper::SpinEditWrapper(std::unique_ptr<GRangeFeature> feature, const GControlHelpEntry* map)
    : GControlWrapper(std::move(feature), map), feature_(static_cast<GRangeFeature*>(Feature())) {}

int SpinEditWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  const bool leftEdit = message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS;
  if (!leftEdit && message != WM_VSCROLL) return 0;
  OnCommand();
  return 1;
}

void SpinEditWrapper::OnAttach() {
  (void)SendDlgItemMessageW(DialogWindow(), ControlId(1), UDM_SETRANGE32, feature_->Minimum(), feature_->Maximum());
}

void SpinEditWrapper::ShowValue(int force) {
  if (force == 1 || feature_->HasChanged() != 0) {
    (void)SetDlgItemInt(DialogWindow(), ControlId(0), static_cast<UINT>(feature_->GetValue()), TRUE);
  }
}

void SpinEditWrapper::OnCommand() {
  BOOL read = FALSE;
  const int typed = static_cast<int>(GetDlgItemInt(DialogWindow(), ControlId(0), &read, TRUE));
  // Unreadable text counts as 0 before clamping. Clamping comes before the narrowing to 16 bits,
  // which would otherwise turn 70000 into 4464; with a maximum of 99 it becomes 99.
  const int clamped = std::clamp(read ? typed : 0, static_cast<int>(feature_->Minimum()),
                                 static_cast<int>(feature_->Maximum()));
  (void)feature_->SetValue(static_cast<int16_t>(clamped));
  // The text is put right even when the value did not change (e.g. "500" typed again).
  (void)SetDlgItemInt(DialogWindow(), ControlId(0), static_cast<UINT>(clamped), TRUE);
}

// The button has no value of its own, so a plain GFeature supplies the context.
DialogButtonWrapper::DialogButtonWrapper(GUIContext* context, const GControlHelpEntry* map,
                                         std::unique_ptr<GModalDialog> dialog)
    : GControlWrapper(std::make_unique<GFeature>(context), map), dialog_(std::move(dialog)) {}

void DialogButtonWrapper::OnCommand() {
  if (HIWORD(CurrentCommand()) == BN_CLICKED) lastResult = dialog_->DoModal(DialogWindow(), 1);
}

void DuplexLabelsRule::Apply(const GChangeList& changes, int force) {
  ++applies;
  GAttributeView settings = Context()->SettingsView();
  int duplex = 0;
  int paper = 0;
  (void)settings.GetValue(kDuplexId, &duplex);
  (void)settings.GetValue(kPaperId, &paper);
  // Runs on every pass, not only when duplex is among the changes, so the state also follows a
  // value that was set before the page opened.
  if (duplex == 0) {
    RaiseStateToAtLeast(kStapleStateId, GFeature::kDisabled);
  } else {
    ClearState(kStapleStateId);
  }
  // A conflict that was there before an unrelated change is not brought up again; only a forced
  // pass or a change to either setting counts. ConfirmConflict comes last in the condition, so the
  // user is not asked unless all else holds.
  const bool touched = force != 0 || Holds(changes, kDuplexId) || Holds(changes, kPaperId);
  if (duplex == 1 && paper == kLabels && touched && ConfirmConflict(IDS_UITEST_DUPLEX_LABELS)) {
    (void)settings.SetValue(kPaperId, kPlain);
  }
}

SamplePage::SamplePage(GUIContext* context) {
  record_.dwSize = PROPSHEETPAGEW_V1_SIZE;
  // The record carries the address of link_, so this object must stay where it is as long as the
  // record is in use.
  record_.lParam = reinterpret_cast<LPARAM>(&link_);
  page_ = std::make_unique<GPropertyPage>(record_, nullptr, IDD_UITEST_PAGE, context, 1, kPageHelpContext);
  auto duplex = std::make_unique<CheckBoxWrapper>(std::make_unique<GValueFeature>(context, kDuplexId), kDuplexMap);
  // Taken before the move, which leaves the unique_ptr empty.
  duplex_ = duplex.get();
  page_->AddWrapper(std::move(duplex));
  page_->AddWrapper(std::make_unique<ListWrapper>(
      std::make_unique<GValueFeature>(context, kPaperId), kPaperMap,
      std::vector<ListWrapper::Item>{{IDS_UITEST_PLAIN, kPlain},
                                     {IDS_UITEST_LABELS, kLabels},
                                     {IDS_UITEST_TRANSPARENCY, kTransparency}}));
  page_->AddWrapper(
      std::make_unique<SpinEditWrapper>(std::make_unique<GRangeFeature>(context, kCopiesId, kCopiesRangeId), kCopiesMap));
  auto dialog = std::make_unique<GModalDialog>(IDD_UITEST_DETAILS, context, 0, 0);
  dialog->AddWrapper(std::make_unique<CheckBoxWrapper>(
      std::make_unique<StatedValueFeature>(context, kStapleId, kStapleStateId), kStapleMap));
  auto details = std::make_unique<DialogButtonWrapper>(context, kDetailsMap, std::move(dialog));
  details_ = details.get();
  page_->AddWrapper(std::move(details));
  // Merges the help maps of the wrappers added so far, so it has to come last.
  page_->BuildHelpTable();
}

}  // namespace ui::test
