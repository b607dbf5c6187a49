/*
 * Runs a combo of quick sets with its Save and Delete buttons as a machine of five states kept in
 * one shared record. Control messages move the state through the Enter methods; SetState then
 * tells the feature whether a set equals the settings and switches the buttons. ShowValue works
 * the other way: it compares the chosen set with the settings, leaves the matching state when they
 * part, and writes the fitting text into the combo. Typed text stays wide in the record and is
 * narrowed when a save or rename takes it as a name.
 */
#include "ui/controls/quicksets/GQuickSetWrapper.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/values/TextConversion.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/quicksets/GQuickSetFilter.h"
#include "ui/controls/quicksets/QuicksetPoolStorage.h"
#include "ui/utilities/GGetStringDialog.h"
#include "ui/utilities/MessageBoxes.h"
#include "ui/utilities/ResourceModule.h"

namespace {

// kSaveIndex and kDeleteIndex are row numbers counted from 0, so reordering the rows would make
// UpdateState enable the wrong button.
constexpr GControlHelpEntry kQuickSetHelpMap[] = {{GQuickSetWrapper::kCombo, 902},
                                                  {GQuickSetWrapper::kSave, 903},
                                                  {GQuickSetWrapper::kDelete, 904},
                                                  {GQuickSetWrapper::kGroup, 0},
                                                  {0, 0}};
// The controls' places in the help map.
constexpr uint16_t kSaveIndex = 1;
constexpr uint16_t kDeleteIndex = 2;

constexpr UINT kDefaultSetName = 11052;
constexpr UINT kReplaceQuestion = 11053;
constexpr UINT kCannotReplace = 11054;
constexpr UINT kQuickSetsTitle = 11056;
constexpr UINT kNamePrompt = 11057;
constexpr UINT kNameNotKept = 11055;
constexpr UINT kPlaceholderText = 14130;
constexpr UINT kDeleteQuestion = 13600;
constexpr UINT kWarningTitle = 13601;
// Names of predefined sets that only the stacker-stapler can print.
constexpr UINT kFirstStackerSetName = 14001;
// IsStackerStaplerSet walks from the first id to this one inclusive, so the ids must stay
// consecutive.
constexpr UINT kLastStackerSetName = 14004;
// Finding either model among the accessories is enough.
constexpr const char* kStackerStaplers[] = {GQuickSetFilter::kSaddleStapler, "Z410-SS1500"};

constexpr int16_t kManualColour = 6;
constexpr int16_t kAutomaticColour = 7;
// The same value as IDOK, so Enter presses the page's OK button again.
constexpr int kPageDefaultButton = 1;

// Gives an empty string when the resource does not load, so callers that compare names have to
// allow for one.
OLCString NarrowText(UINT id) {
  OLWString wide;
  OLCString narrow;
  if (LoadResString(id, wide) != 0) (void)WideToNarrow(wide, narrow);
  return narrow;
}

// Leading blanks stay: "Draft  " becomes "Draft", while " Draft" is unchanged.
OLCString WithoutTrailingBlanks(OLCString name) { return OLCString(name.Trim(OLCString::kTrailing, ' ')); }

OLCString WithoutBlanks(OLCString name) { return OLCString(name.Trim(OLCString::kBoth, ' ')); }

bool IsBlank(OLCString name) { return OLCString(name.Trim(OLCString::kLeading, ' ')).Length() == 0; }

}  // namespace

GQuickSetWrapper::GQuickSetWrapper(std::unique_ptr<GQuickSetFeature> feature)
    : GControlWrapper(std::move(feature), kQuickSetHelpMap) {
  // The record holds only a weak pointer. The first wrapper, or one made after all others are
  // gone, finds it expired and makes a fresh state, whose rebuildNeeded of 1 causes the next
  // OnAttach to build the default set.
  GQuickSetHolder& holder = QuickSets().Holder();
  state_ = holder.wrapperState.lock();
  if (state_ == nullptr) {
    state_ = std::make_shared<GQuickSetWrapperState>();
    holder.wrapperState = state_;
  }
}

GQuickSetWrapper::~GQuickSetWrapper() = default;

// Returns the button the user pressed. A string that does not load leaves its text empty, and the
// box is still shown.
int GQuickSetWrapper::Ask(UINT textId, UINT captionId, UINT type) {
  OLWString text;
  OLWString caption;
  (void)LoadResString(textId, text);
  (void)LoadResString(captionId, caption);
  return ShowMessageBox(QuickSets().Context()->OwnerWindow(), text, caption, type);
}

void GQuickSetWrapper::SetState(int16_t state) {
  state_->state = state;
  // Renaming counts as not equal, although the set may still match: OnAttach takes up the selected
  // name only at selection state 0, so a tab attached during a rename falls back to the default
  // set or the placeholder.
  const bool equalsSet = state == GQuickSetWrapperState::kDefault || state == GQuickSetWrapperState::kSelected;
  QuickSets().SetSelectionState(equalsSet ? 0 : 1);
  // The combo shows the placeholder now: Save without typing asks for a name.
  if (state == GQuickSetWrapperState::kModified) {
    QuickSets().SetSelectedName(state_->placeholder);
    state_->typedName = WideFromNarrow(state_->placeholder);
  }
  // Comes last because the buttons depend on the state, and on the selected name, set above.
  UpdateState();
}

void GQuickSetWrapper::EnterDefault() { SetState(GQuickSetWrapperState::kDefault); }
void GQuickSetWrapper::EnterSelected() { SetState(GQuickSetWrapperState::kSelected); }
void GQuickSetWrapper::EnterModified() { SetState(GQuickSetWrapperState::kModified); }
void GQuickSetWrapper::EnterRenaming() { SetState(GQuickSetWrapperState::kRenaming); }
void GQuickSetWrapper::EnterTypingNew() { SetState(GQuickSetWrapperState::kTypingNew); }

// Loads both texts before any state is entered, since SetState shows the placeholder and OnAttach
// compares names with the default's. The flag is shared, so tabs attached later skip the rebuild
// unless the scanner choice has changed.
void GQuickSetWrapper::RebuildDefaultSet() {
  state_->rebuildNeeded = 0;
  state_->placeholder = NarrowText(kPlaceholderText);
  state_->defaultName = NarrowText(kDefaultSetName);
  QuickSets().CreateDefaultSet(state_->defaultName);
}

void GQuickSetWrapper::OnAttach() {
  combo_.Attach(DialogWindow(), kCombo);
  GQuickSetFeature& quickSets = QuickSets();
  if (state_->rebuildNeeded != 0 || quickSets.Context()->SettingsView().HasChanged(attr::kScannerChoice) != 0) {
    RebuildDefaultSet();
  }
  // The default set is the fallback. A selected set that still equals the settings wins over it,
  // even when the default set matches too; when neither matches, the combo goes to the
  // placeholder.
  OLCString candidate = state_->defaultName;
  if (quickSets.SelectionState() == 0 && quickSets.MatchesSettings(quickSets.SelectedName())) {
    candidate = quickSets.SelectedName();
  }
  if (quickSets.MatchesSettings(candidate)) {
    quickSets.SetSelectedName(candidate);
    candidate == state_->defaultName ? EnterDefault() : EnterSelected();
  } else {
    EnterModified();
  }
  FillList();
  (void)combo_.LimitText(static_cast<int16_t>(GQuickSetFeature::kNameField));
}

// Writes the current default output bin into the default set and, when the device names a default
// quick set, into that one as well.
void GQuickSetWrapper::RefreshDefaultBins() {
  GQuickSetFeature& quickSets = QuickSets();
  MPersistentObject* pool = quickSets.GetPool();
  const int16_t bin = quickSets.DefaultOutputBin();
  (void)AttributeAccess::SetValue(GQuickSetFeature::FindQuickSet(state_->defaultName, pool), attr::kOutputBin, bin);
  OLCString deviceDefault;
  (void)quickSets.Context()->SettingsView().GetString(attr::kDeviceDefaultQuicksetName, deviceDefault);
  if (deviceDefault.Length() != 0) {
    (void)AttributeAccess::SetValue(GQuickSetFeature::FindQuickSet(deviceDefault, pool), attr::kOutputBin, bin);
  }
}

// Takes the default-button look off Save and hands Enter back to the page; the CBN_EDITCHANGE case
// of OnMessage is where Save gets it.
void GQuickSetWrapper::ReleaseSaveDefault() {
  (void)SendDlgItemMessageW(DialogWindow(), kSave, BM_SETSTYLE, BS_PUSHBUTTON, 1);
  (void)SendMessageW(DialogWindow(), DM_SETDEFID, kPageDefaultButton, 0);
}

void GQuickSetWrapper::FocusCombo() { (void)SetFocus(GetDlgItem(DialogWindow(), kCombo)); }

void GQuickSetWrapper::ShowValue(int force) {
  GQuickSetFeature& quickSets = QuickSets();
  const GAttributeView settings = quickSets.Context()->SettingsView();
  // Refilling is limited to a forced call or a change of the pool or the scanner choice; other
  // calls only bring the state and the text up to date.
  if (force != 0 || settings.HasChanged(quickset_storage::kPoolId) != 0 || settings.HasChanged(attr::kScannerChoice) != 0) {
    RefreshDefaultBins();
    FillList();
  }
  const int16_t state = state_->state;
  const bool checked = state == GQuickSetWrapperState::kDefault || state == GQuickSetWrapperState::kSelected ||
                       state == GQuickSetWrapperState::kRenaming;
  // Once the settings differ from the set being renamed, the typed text becomes the name of a new
  // set: Save then adds a set instead of renaming the old one.
  if (checked && !quickSets.MatchesSettings(quickSets.SelectedName())) {
    state == GQuickSetWrapperState::kRenaming ? EnterTypingNew() : EnterModified();
  }
  // Reads the state again, as the check above may have changed it. While the user types in the
  // focused combo, Save stays the default button unless the call is forced.
  const bool typing = state_->state == GQuickSetWrapperState::kRenaming || state_->state == GQuickSetWrapperState::kTypingNew;
  const bool comboFocused = GetFocus() == GetDlgItem(DialogWindow(), kCombo);
  if (force != 0 || !typing || !comboFocused) ReleaseSaveDefault();
  switch (state_->state) {
    case GQuickSetWrapperState::kDefault: (void)combo_.SelectByText(state_->defaultName); break;
    case GQuickSetWrapperState::kSelected: (void)combo_.SelectByText(quickSets.SelectedName()); break;
    case GQuickSetWrapperState::kModified:
      (void)combo_.SetCurSel(-1);
      // Follows the clearing of the selection, which empties the edit field too.
      combo_.SetTextIfChanged(WideFromNarrow(state_->placeholder));
      break;
    default: combo_.SetTextIfChanged(state_->typedName); break;
  }
}

// A name with no set in the pool counts as not shared.
bool GQuickSetWrapper::ChosenSetIsShared() {
  MPersistentObject* set = GQuickSetFeature::FindQuickSet(QuickSets().SelectedName(), QuickSets().GetPool());
  return set != nullptr && AttributeAccess::Value(set, attr::kQuicksetKind) != 1;
}

void GQuickSetWrapper::UpdateState() {
  GQuickSetFeature& quickSets = QuickSets();
  SetAvailability(quickSets.GetState());
  const int16_t state = state_->state;
  // At most one button is enabled: Delete for a selected set, Save while the settings are modified
  // or a name is being typed. Both are off for the default set, when quick sets may not be
  // changed, and in per-user mode for a selected shared set.
  const bool locked = !quickSets.CanChangeQuickSets() || state == GQuickSetWrapperState::kDefault ||
                      (quickSets.IsPerUserMode() && state == GQuickSetWrapperState::kSelected && ChosenSetIsShared());
  EnableControl(kSaveIndex, !locked && state != GQuickSetWrapperState::kSelected ? 1 : 0);
  EnableControl(kDeleteIndex, !locked && state == GQuickSetWrapperState::kSelected ? 1 : 0);
}

bool GQuickSetWrapper::IsStackerStaplerInstalled() {
  GQuickSetFeature& quickSets = QuickSets();
  // Without the duplex unit the accessory does not count, whichever model is listed.
  if (quickSets.GetSettingValue(attr::kDuplexUnit) != 1) return false;
  OLCString accessories;
  (void)quickSets.Context()->SettingsView().GetString(attr::kAccessoryOutputBins, accessories);
  for (const char* model : kStackerStaplers) {
    if (accessories.Find(model) != OL_NPOS) return true;
  }
  return false;
}

bool GQuickSetWrapper::IsStackerStaplerSet(const OLCString& name) {
  for (UINT id = kFirstStackerSetName; id <= kLastStackerSetName; ++id) {
    const OLCString setName = NarrowText(id);
    if (setName.Length() != 0 && setName == name) return true;
  }
  return false;
}

void GQuickSetWrapper::FillList() {
  GQuickSetFeature& quickSets = QuickSets();
  (void)combo_.ResetContent();
  const bool stackerStapler = IsStackerStaplerInstalled();
  quickSets.StartIteration();
  OLCString name;
  bool shared = true;
  while (quickSets.NextQuickSet(name, shared)) {
    // Skipped sets stay in the pool and are only missing from the list, so a later search of the
    // combo for such a name can fail.
    if (name.Length() == 0 || (!stackerStapler && IsStackerStaplerSet(name)) || !quickSets.IsUsable(name)) continue;
    (void)combo_.AddItem(WideFromNarrow(name), shared ? kSharedEntry : kUserEntry);
  }
}

void GQuickSetWrapper::SetSaveButtonLabel(UINT stringId) {
  OLWString label;
  if (LoadResString(stringId, label) != 0) (void)SetDlgItemTextW(DialogWindow(), kSave, label.Data());
  saveLabelId_ = stringId;
}

bool GQuickSetWrapper::TakeTypedName(OLCString& name) {
  const std::optional<OLCString> typed = WholeNarrow(state_->typedName);
  if (!typed) {
    TellNameNotKept();
    return false;
  }
  // Trimming comes before fitting, so trailing blanks take up no room in the name field.
  name = GQuickSetFeature::FitName(WithoutTrailingBlanks(*typed));
  if (!IsBlank(name) && name != state_->placeholder) return true;
  // In this state ShowValue shows typedName, so the name given in the prompt stays visible; under
  // kModified it would show the placeholder. The state remains when the prompt is cancelled.
  EnterTypingNew();
  GGetStringDialog prompt(DialogWindow(), kNamePrompt, static_cast<int>(GQuickSetFeature::kNameField));
  if (prompt.DoModal() != IDOK) return false;
  // The prompt takes only a name the code page holds.
  const std::optional<OLCString> answer = WholeNarrow(prompt.Text());
  if (!answer) return false;
  name = GQuickSetFeature::FitName(*answer);
  state_->typedName = WideFromNarrow(name);
  combo_.SetTextIfChanged(state_->typedName);
  return true;
}

// The typed name stays in the combo, selected, for the user to change.
void GQuickSetWrapper::TellNameNotKept() {
  (void)Ask(kNameNotKept, kQuickSetsTitle, MB_OK | MB_ICONEXCLAMATION);
  FocusCombo();
  (void)SendDlgItemMessageW(DialogWindow(), kCombo, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// The built-in set's name, with or without the blanks around it, is refused: a set
// "Default Print Settings" beside " Default Print Settings" could not be told apart.
bool GQuickSetWrapper::MayReplace(const OLCString& name) {
  if (WithoutBlanks(name) == WithoutBlanks(state_->defaultName)) {
    (void)Ask(kCannotReplace, kQuickSetsTitle, MB_ICONHAND);
    FocusCombo();
    // Makes the placeholder the typed name again, so the next Save asks for another name.
    EnterModified();
    return false;
  }
  if (GQuickSetFeature::FindQuickSet(name, QuickSets().GetPool()) == nullptr) return true;
  if (Ask(kReplaceQuestion, kQuickSetsTitle, MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
  // State and typed name are kept after No, so the user can go on editing the name.
  FocusCombo();
  return false;
}

// Manual colour with the device's own colour settings is automatic colour: stored so, the
// set matches the settings the next time they are chosen.
void GQuickSetWrapper::TurnManualColourIntoDefaults(bool& changed) {
  GQuickSetFeature& quickSets = QuickSets();
  GUIContext& context = *quickSets.Context();
  // Only manual colour, 6, is looked at; it becomes automatic, 7, when the current values equal
  // the device's defaults. On the early returns the caller's flag keeps its value.
  if (quickSets.GetSettingValue(attr::kKZTintora) != kManualColour) return;
  const auto* current = dynamic_cast<const GTintoraAttribute*>(context.Settings()->FindById(attr::kTintoraSettings));
  MPersistentObject* device = context.DeviceView().Composite();
  const auto* defaults =
      dynamic_cast<const GTintoraAttribute*>(device != nullptr ? device->FindById(attr::kTintoraDefaults) : nullptr);
  if (current == nullptr || defaults == nullptr || !current->SameValues(defaults)) return;
  changed = context.SettingsView().SetValue(attr::kKZTintora, kAutomaticColour) != 0;
}

int GQuickSetWrapper::SaveAsNew() {
  GQuickSetFeature& quickSets = QuickSets();
  bool colourChanged = false;
  // Runs before the set is added, so that the set is recorded with the automatic colour value.
  TurnManualColourIntoDefaults(colourChanged);
  OLCString name;
  if (!TakeTypedName(name) || !MayReplace(name)) return 0;
  quickSets.SetSelectedName(name);
  if (quickSets.AddQuickSet(name) == 0) return 0;
  if (colourChanged) quickSets.ApplyQuickSet(name);
  // Forces a refill, without which the new name would not be in the list for SelectByText to find.
  ShowValue(1);
  const int16_t index = combo_.SelectByText(name);
  // The index is negative when the list leaves the new set out, and then there is no entry to
  // mark. In per-user mode a saved set is the user's own.
  if (index >= 0) (void)combo_.SetItemData(index, quickSets.IsPerUserMode() ? kUserEntry : kSharedEntry);
  EnterSelected();
  (void)quickSets.SaveNow();
  return 1;
}

int GQuickSetWrapper::RenameSelected() {
  GQuickSetFeature& quickSets = QuickSets();
  OLCString name;
  if (!TakeTypedName(name)) return 0;
  // Tested before MayReplace, which would find the set itself under its own name and ask whether
  // to replace it. Typing "Draft " over "Draft" also ends here, as trailing blanks are dropped.
  if (name == quickSets.SelectedName()) {
    EnterSelected();
    return 1;
  }
  if (!MayReplace(name)) return 0;
  quickSets.RenameSelected(name);
  EnterSelected();
  return 1;
}

void GQuickSetWrapper::DeleteSelected() {
  // When nothing was deleted the set stays selected.
  if (QuickSets().DeleteQuickSet(QuickSets().SelectedName()) != 0) EnterModified();
}

int GQuickSetWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  const WORD id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // Taken once, before any handler changes it, so that a single click or edit is judged by the
  // state it arrived in.
  const int16_t state = state_->state;
  if (id == kSave && code == BN_CLICKED) {
    int result = 0;
    if (state == GQuickSetWrapperState::kModified || state == GQuickSetWrapperState::kTypingNew) result = SaveAsNew();
    if (state == GQuickSetWrapperState::kRenaming) result = RenameSelected();
    // Shows the outcome whether or not the save succeeded: the set's name, the placeholder or the
    // text still being typed.
    ShowValue(0);
    ReleaseSaveDefault();
    FocusCombo();
    return result;
  }
  if (id == kDelete && code == BN_CLICKED) {
    if (state != GQuickSetWrapperState::kSelected || Ask(kDeleteQuestion, kWarningTitle, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
      return 0;
    }
    DeleteSelected();
    ReleaseSaveDefault();
    FocusCombo();
    return 1;
  }
  if (id != kCombo) return 0;
  switch (code) {
    case CBN_SELCHANGE: {
      OLCString chosen;
      if (combo_.SelectedText(chosen) == 0) return 1;
      if (chosen == state_->defaultName) {
        EnterDefault();
      } else {
        OLCString deviceDefault;
        (void)QuickSets().Context()->SettingsView().GetString(attr::kDeviceDefaultQuicksetName, deviceDefault);
        // The bin is brought up to date before ApplyQuickSet below uses the set.
        if (deviceDefault.Length() != 0 && chosen == deviceDefault) {
          (void)AttributeAccess::SetValue(GQuickSetFeature::FindQuickSet(chosen, QuickSets().GetPool()),
                                          attr::kOutputBin, QuickSets().DefaultOutputBin());
        }
        EnterSelected();
      }
      QuickSets().ApplyQuickSet(chosen);
      return 1;
    }
    case CBN_KILLFOCUS:
      if (state == GQuickSetWrapperState::kRenaming) state_->typedName = combo_.Text();
      ReleaseSaveDefault();
      return 1;
    case CBN_EDITCHANGE:
      // Stored before the state changes, since entering kTypingNew or kRenaming leaves typedName
      // alone and ShowValue displays it.
      state_->typedName = combo_.Text();
      if (state == GQuickSetWrapperState::kDefault || state == GQuickSetWrapperState::kModified) EnterTypingNew();
      // A shared set cannot be renamed by a user who keeps only his own sets.
      if (state == GQuickSetWrapperState::kSelected && !(QuickSets().IsPerUserMode() && ChosenSetIsShared())) {
        EnterRenaming();
      }
      // Tests the new state, not the copy taken on entry. Enter now saves the typed name until
      // ReleaseSaveDefault undoes it.
      if ((state_->state == GQuickSetWrapperState::kRenaming || state_->state == GQuickSetWrapperState::kTypingNew) &&
          QuickSets().CanChangeQuickSets()) {
        (void)SendMessageW(DialogWindow(), DM_SETDEFID, kSave, 0);
      }
      return 0;
    default: return 0;
  }
}
