/*
 * Runs the name combo and the action button as a small state machine. Picking a stored size leads
 * to Delete, editing its name leads to Rename, and a size that no longer matches a stored one
 * leads to Save. A click goes to OnAction, which checks the typed name, writes it into the working
 * size and then saves, renames or deletes through the feature. ShowValue brings the mode and the
 * list back in line when the settings or the working size have changed.
 */
#include "ui/controls/custompaper/GCustomPaperNameWrapper.h"

#include <algorithm>

#include "model/values/TextConversion.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"
#include "ui/utilities/MessageBoxes.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr uint16_t kUntitled = 11029;
constexpr uint16_t kStandardName = 11007;
constexpr uint16_t kNameMissing = 11005;
constexpr uint16_t kNameNotKept = 11055;
constexpr uint16_t kNameControl = 11018;
constexpr uint16_t kReplaceStored = 11008;
constexpr uint16_t kNameTaken = 11009;
constexpr uint16_t kTooMany = 11010;
constexpr uint16_t kProblemCaption = 11011;
constexpr uint16_t kOutOfRange = 11006;
constexpr uint16_t kConfirmDelete = 13600;
constexpr uint16_t kWarningCaption = 13601;
// The longest name a form can carry, without its terminator.
constexpr int16_t kMaxNameLength = 31;

OLCString Narrow(const OLWString& wide) {
  OLCString narrow;
  (void)WideToNarrow(wide, narrow);
  return narrow;
}

// Code units below 32 count: a tab (9) does, a space (32) does not.
bool HoldsControlCharacter(const OLWString& name) {
  return std::any_of(name.Data(), name.Data() + name.Length(), [](char16_t unit) { return unit < u' '; });
}

// "Card  " becomes "Card", and leading blanks stay. A name of blanks alone would become empty,
// which is why ProblemOfTypedName refuses it first.
OLCString WithoutTrailingBlanks(const OLCString& name) {
  uint32_t length = name.Length();
  while (length > 0 && name.Data()[length - 1] == ' ') --length;
  return OLCString(name.Data(), length);
}

}  // namespace

GCustomPaperNameWrapper::GCustomPaperNameWrapper(std::unique_ptr<GCustomPaperFeature> feature,
                                                 const GControlHelpEntry* helpMap)
    : GControlWrapper(std::move(feature), helpMap) {}

// IsNameUnique takes a zero result of the enumeration as a clash, so a match has to answer 0 here.
int32_t GCustomPaperNameWrapper::MediaNameCallback(const OLWString& name, void* wrapper) {
  const OLWString working = WideFromNarrow(static_cast<GCustomPaperNameWrapper*>(wrapper)->Custom().WorkingName());
  return name.CompareWithString(working, true) != 0 ? 1 : 0;
}

bool GCustomPaperNameWrapper::IsNameUnique() { return Custom().EnumForms(&MediaNameCallback, this) != 0; }

void GCustomPaperNameWrapper::OnAttach() {
  combo_.Attach(DialogWindow(), kNameCombo);
  (void)combo_.LimitText(kMaxNameLength);
  // The list is filled before a size is selected, since the selection goes by the codes stored
  // with the items.
  FillList();
  const int16_t paper = Custom().GetValue();
  // With a standard paper, only the name is set. SetWorkingName does nothing without a working
  // size, so one must already exist on this path.
  if (!GCustomPaperFeature::IsCustomCode(paper)) {
    SetUntitled();
    ShowMode(kSave);
    return;
  }
  ShowMode(kDelete);
  (void)combo_.SelectByData(paper);
  Custom().SelectForEditing(paper);
}

// Writes the name into the working size and the combo together, so that the two agree.
void GCustomPaperNameWrapper::SetUntitled() {
  const OLWString untitled = ResString(kUntitled);
  Custom().SetWorkingName(Narrow(untitled));
  (void)SetDlgItemTextW(DialogWindow(), kNameCombo, untitled.Data());
}

// Enter presses the default button. In Delete mode that is Close, so Enter does not start a
// deletion; in the other modes it is the action button.
void GCustomPaperNameWrapper::SetMode(uint16_t mode) {
  mode_ = mode;
  (void)SendMessageW(DialogWindow(), DM_SETDEFID, mode == kDelete ? kClose : kActionButton, 0);
}

void GCustomPaperNameWrapper::ShowMode(uint16_t mode) {
  SetMode(mode);
  (void)SetDlgItemTextW(DialogWindow(), kActionButton, ResString(mode).Data());
}

// Each item carries its media code as data, which SelectByData and SelectedData rely on. The old
// content goes first, or a refill would list the sizes twice.
void GCustomPaperNameWrapper::FillList() {
  (void)combo_.ResetContent();
  for (const GCustomMediaSize* size : Custom().StoredSizes()) {
    (void)combo_.AddItem(WideFromNarrow(size->Name()), size->MediaCode());
  }
}

void GCustomPaperNameWrapper::ShowValue(int force) {
  if (force == 0 && Custom().HasChanged() == 0) return;
  // With a standard form's name, the mode and the list stay as they are and only the caption is
  // refreshed.
  if (Custom().IsBuiltinFormName()) {
    ShowMode(mode_);
    return;
  }
  if (Custom().CustomListChanged()) FillList();
  // The size shown has been altered or deleted. If a stored 850 by 1100 is edited to 900 by 1100,
  // it no longer matches, so it becomes a new untitled size to save.
  if (mode_ == kDelete && !Custom().WorkingMatchesStored()) {
    mode_ = kSave;
    SetUntitled();
  }
  // Compared under the old name, because the working name may already be the new one. Once the
  // dimensions differ too, this is a new size and no longer a rename.
  if (mode_ == kRename && !Custom().WorkingMatchesStoredAs(nameBeforeRename_)) mode_ = kSave;
  if (Custom().WorkingMatchesStored()) {
    if (const GCustomMediaSize* stored = Custom().FindByName(Custom().WorkingName()); stored != nullptr) {
      (void)combo_.SelectByData(stored->MediaCode());
    }
  }
  ShowMode(mode_);
}

// Longer text is cut to the limit: of 40 characters, the first 31 remain.
OLCString GCustomPaperNameWrapper::TypedName() {
  OLCString name;
  (void)combo_.GetText(name);
  return name.Length() > static_cast<uint32_t>(kMaxNameLength) ? OLCString(name.Data(), kMaxNameLength) : name;
}

void GCustomPaperNameWrapper::FocusName() const { SetFocus(GetDlgItem(DialogWindow(), kNameCombo)); }

void GCustomPaperNameWrapper::Problem(uint16_t message, UINT type) {
  (void)ShowMessageBox(DialogWindow(), ResString(message), ResString(kProblemCaption), type);
}

void GCustomPaperNameWrapper::SaveNew() {
  if (Custom().IsBuiltinFormName()) {
    Problem(kStandardName, MB_ICONHAND);
    SetUntitled();
    FocusName();
    return;
  }
  (void)Custom().GetUnits();
  // GetUnits has just put the working size and the limits into one unit, which this comparison
  // needs.
  if (!Custom().WorkingWithinLimits()) {
    Problem(kOutOfRange, MB_ICONHAND);
    return;
  }
  if (Custom().FindByName(Custom().WorkingName()) != nullptr) {
    if (ShowMessageBox(DialogWindow(), ResString(kReplaceStored), ResString(kProblemCaption),
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
      FocusName();
      return;
    }
    // The old size is removed before the new one is defined; otherwise the list could hold two
    // sizes of one name, and FindByName would return only the first.
    Custom().DeleteWorkingSize();
  }
  if (Custom().DefineWorkingSize() != 0) {
    ShowMode(kDelete);
  } else {
    Problem(kTooMany, MB_ICONHAND);
  }
}

// The name is reset after the deletion, because DeleteWorkingSize finds the stored size by the
// working name. The mode stays as it is until ShowValue finds that the working size matches no
// stored one.
void GCustomPaperNameWrapper::DeleteSelected() {
  Custom().DeleteWorkingSize();
  SetUntitled();
}

void GCustomPaperNameWrapper::RenameWorking() {
  if (Custom().IsBuiltinFormName()) {
    Problem(kStandardName, MB_ICONHAND);
    FocusName();
    return;
  }
  // A taken name is refused here, whereas SaveNew offers to replace the stored size.
  if (Custom().FindByName(Custom().WorkingName()) != nullptr) {
    Problem(kNameTaken, MB_ICONHAND);
    FocusName();
    return;
  }
  // A rename is a deletion and a new definition: the size may get another code.
  const OLCString newName = Custom().WorkingName();
  // The old name is put back for a moment, since the match and the deletion both go by the working
  // name.
  Custom().SetWorkingName(nameBeforeRename_);
  // The old size is deleted only while its dimensions still match. If they were edited as well, it
  // stays in the list beside the new one.
  if (Custom().WorkingMatchesStored()) Custom().DeleteWorkingSize();
  Custom().SetWorkingName(newName);
  SaveNew();
}

// The first problem found is the one reported: a lone tab is told as a control character, not as a
// missing name.
std::optional<GCustomPaperNameWrapper::NameProblem> GCustomPaperNameWrapper::ProblemOfTypedName() {
  const OLWString typed = combo_.Text();
  // A name the form list cannot keep whole is told as such, not as a missing one.
  if (!WholeNarrow(typed)) return NameProblem{kNameNotKept, MB_ICONEXCLAMATION};
  // The spooler keeps no form whose name holds a control character (a tab typed or
  // pasted): told as such, not as a form list too full to take the size.
  if (HoldsControlCharacter(typed)) return NameProblem{kNameControl, MB_ICONHAND};
  // An empty name would be stored as a form named by nothing the user chose: refused.
  if (OLCString(TypedName().Trim(OLCString::kBoth, ' ')).Length() == 0) return NameProblem{kNameMissing, MB_ICONHAND};
  return std::nullopt;
}

int GCustomPaperNameWrapper::OnAction() {
  const bool naming = mode_ == kSave || mode_ == kRename;
  // In Delete mode the name is not checked, as nothing new is to be stored.
  if (const std::optional<NameProblem> problem = naming ? ProblemOfTypedName() : std::nullopt) {
    Problem(problem->message, problem->icon);
    FocusName();
    return 1;
  }
  OLCString name = TypedName();
  if (naming) {
    name = WithoutTrailingBlanks(name);
    (void)SetDlgItemTextW(DialogWindow(), kNameCombo, WideFromNarrow(name).Data());
  }
  // Must come before the switch: saving, renaming and deleting all read the name from the working
  // size.
  Custom().SetWorkingName(name);
  switch (mode_) {
    case kSave: SaveNew(); break;
    case kRename: RenameWorking(); break;
    default:
      if (ShowMessageBox(DialogWindow(), ResString(kConfirmDelete), ResString(kWarningCaption),
                         MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
        DeleteSelected();
      }
      break;
  }
  return 1;
}

int GCustomPaperNameWrapper::OnCombo(WORD code) {
  switch (code) {
    case CBN_SELCHANGE: {
      const int32_t selected = combo_.SelectedData();
      // A negative value means that no item is selected.
      if (selected < 0) return 0;
      ShowMode(kDelete);
      Custom().SelectForEditing(static_cast<int16_t>(selected));
      return 1;
    }
    case CBN_EDITCHANGE:
      // Only the first edit saves the old name. After it the mode is Rename, so further keystrokes
      // cannot overwrite nameBeforeRename_ with a half-typed name.
      if (mode_ == kDelete) {
        nameBeforeRename_ = Custom().WorkingName();
        ShowMode(kRename);
      }
      return 0;
    // The name is taken over unchecked when the focus leaves; OnAction checks it when the button
    // is clicked.
    case CBN_KILLFOCUS: Custom().SetWorkingName(TypedName()); return 1;
    default: return 0;
  }
}

int GCustomPaperNameWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case kClose: {
      if (mode_ != kDelete) return 0;
      const int32_t code = combo_.SelectedData();
      // With no item selected, the paper size stays as it is.
      if (code >= 0) (void)Custom().SetValue(static_cast<int16_t>(code));
      return 1;
    }
    case kActionButton: return HIWORD(wParam) == BN_CLICKED ? OnAction() : 0;
    case kNameCombo: return OnCombo(HIWORD(wParam));
    default: return 0;
  }
}
