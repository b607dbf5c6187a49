/*
 * Fills the paper type list and carries the choice between the combo box and its
 * GMediaTypeFeature. FillList rebuilds the list from the fixed table and the user's entries, and
 * tags each row with a string id. ShowValue rebuilds before it selects the stored type by text,
 * and OnCommand hands the selected text and id back to SetType.
 */
#include "ui/controls/mediatypes/GMediaTypeWrapper.h"

#include "model/values/TextConversion.h"
#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GMediaTypeWrapper::kList, 203}, {GMediaTypeWrapper::kLabel, -1}, {0, 0}};
// The types of the list, in order.
constexpr uint16_t kListedTypes[] = {11101, 11102, 11103, 11104, 11105, 11106, 11107,
                                     11108, 11109, 11110, 11111, 11119, 11120};
constexpr int kMaxUserTypes = 5;

}  // namespace

GMediaTypeWrapper::GMediaTypeWrapper(std::unique_ptr<GMediaTypeFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

// Without assignments every type passes. With them a type must be assigned to the current paper
// size, apart from the automatic one, which always stays on offer.
bool GMediaTypeWrapper::Offered(uint16_t stringId, bool assignmentsOnly) const {
  return !assignmentsOnly || stringId == GMediaTypeFeature::kAutomatic || Type().IsTypeAssigned(stringId);
}

// A user's entry that names a type the list already has (by key or by text).
bool GMediaTypeWrapper::IsKnownType(const OLWString& name) const {
  OLCString narrow;
  (void)WideToNarrow(name, narrow);
  // The lookup answers kFirstUserType for a name that is no built-in key, so any other id means
  // the list has the type already.
  if (ui::MediaTypeStringId(narrow) != GMediaTypeFeature::kFirstUserType) return true;
  OLWString text;
  for (uint16_t id : kListedTypes) {
    if (LoadResString(id, text) != 0 && text == name) return true;
  }
  return false;
}

void GMediaTypeWrapper::FillList() {
  (void)list_.ResetContent();
  const bool assignmentsOnly = Type().HasFormToTrayAssignments();
  OLWString text;
  for (uint16_t id : kListedTypes) {
    if (Offered(id, assignmentsOnly) && LoadResString(id, text) != 0) (void)list_.AddItem(text, id);
  }
  Type().BeginUserTypes();
  uint16_t id = GMediaTypeFeature::kFirstUserType;
  // An entry that repeats a known type uses up neither an id nor one of the five places: for
  // "Plain", "A", "B" the ids are 11144 for A and 11145 for B.
  for (int added = 0; added < kMaxUserTypes && Type().NextUserType(text);) {
    if (IsKnownType(text)) continue;
    if (Offered(id, assignmentsOnly)) (void)list_.AddItem(text, id);
    // The id advances even when the type is not offered, so the ids of later types do not depend
    // on the assignments.
    ++id;
    ++added;
  }
}

void GMediaTypeWrapper::OnAttach() {
  list_.Attach(DialogWindow(), kList);
  FillList();
}

void GMediaTypeWrapper::ShowValue(int force) {
  if (force == 0 && Type().HasChanged() == 0) return;
  FillList();
  OLCString name;
  Type().GetTypeName(name);
  (void)list_.SelectByText(name);
}

void GMediaTypeWrapper::OnCommand() {
  OLCString text;
  const int32_t id = list_.SelectedData();
  // A negative id means that no row is selected, and then nothing is stored.
  if (id < 0 || list_.SelectedText(text) == 0) return;
  Type().SetType(text, static_cast<uint16_t>(id));
}

int GMediaTypeWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kList) {
    if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
    OnCommand();
    return 1;
  }
  return GControlWrapper::OnMessage(message, wParam, lParam);
}

void GMediaTypeWrapper::UpdateState() { SetAvailability(Type().GetState()); }
