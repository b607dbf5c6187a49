/*
 * Keeps three combo boxes in step with the current tray and writes the user's choices back through
 * the feature. OnAttach binds and fills the boxes, ShowValue selects what the tray holds, and
 * OnMessage turns selection changes into assignments. The size and type lists are filtered by
 * tray_, so it must be set before FillSizes and FillTypes run. A new tray choice takes the way
 * through the feature's current tray and ShowValue, which reloads tray_ and both lists.
 */
#include "ui/controls/forms/GFormToTrayLinkWrapper.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "model/media/GFormToTrayDatabase.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

constexpr uint16_t kUnspecifiedType = GFormToTrayDatabase::kDefaultMediaType;
constexpr uint16_t kUnspecifiedForm = GFormToTrayDatabase::kDefaultForm;
// The id of the first paper type of the printer's own list; later ones count up from it.
constexpr uint16_t kFirstUserType = 11144;
constexpr int16_t kNotListedTrays[] = {18, 19};

constexpr uint16_t kBuiltinTypes[] = {11102, 11103, 11104, 11105, 11106, 11107,
                                      11108, 11109, 11110, 11111, 11112, 11120};

OLCString Narrow(const OLWString& wide) {
  OLCString narrow;
  (void)WideToNarrow(wide, narrow);
  return narrow;
}

bool Contains(const std::vector<OLWString>& texts, const OLWString& text) {
  return std::any_of(texts.begin(), texts.end(), [&](const OLWString& listed) { return listed == text; });
}

}  // namespace

GFormToTrayLinkWrapper::GFormToTrayLinkWrapper(std::unique_ptr<GFormToTrayLinkFeature> feature,
                                               const GControlHelpEntry* helpMap)
    : GControlWrapper(std::move(feature), helpMap) {
  // A typed pointer to the feature the base class was given, which spares a cast at each use.
  forms_ = static_cast<GFormToTrayLinkFeature*>(Feature());
}

// Static so that it can serve as a plain callback; `wrapper` is the `this` that FillSizes passes
// as user data.
int32_t GFormToTrayLinkWrapper::MediaNameCallback(int32_t, int16_t form, const OLWString& name, void* wrapper) {
  return static_cast<GFormToTrayLinkWrapper*>(wrapper)->AddMediaName(static_cast<uint16_t>(form), name);
}

// The printer's papers (no system form it has no paper for); a tray lists those it
// feeds, as the model's tables say.
int GFormToTrayLinkWrapper::AddMediaName(uint16_t form, const OLWString& name) {
  GUIContext& context = *Forms().Context();
  const auto code = static_cast<int16_t>(form);
  // Skipped forms answer 1 as well, since one unsuitable form must not end the enumeration.
  if (ui::IsPrinterPaper(context, code) == 0) return 1;
  // The default tray is not asked about sizes, so it lists each paper the printer has.
  if (tray_ == GFormToTrayLinkFeature::kDefaultTray || ui::TrayTakesSize(context, tray_, code) != 0) {
    (void)sizes_.AddItem(name, form);
  }
  return 1;
}

void GFormToTrayLinkWrapper::FillTrays(bool validate) {
  (void)trays_.ResetContent();
  std::vector<int16_t> numbers;
  std::vector<OLWString> names;
  Forms().ListTrays(numbers, &names);
  bool listed = false;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Skipped before `listed` is worked out, so a current tray of 18 counts as not listed and,
    // with `validate`, becomes tray 6.
    if (std::find(std::begin(kNotListedTrays), std::end(kNotListedTrays), numbers[i]) != std::end(kNotListedTrays)) {
      continue;
    }
    (void)trays_.AddItem(names[i], numbers[i]);
    listed = listed || numbers[i] == tray_;
  }
  if (validate && !listed) tray_ = GFormToTrayLinkFeature::kDefaultTray;
}

void GFormToTrayLinkWrapper::FillSizes() {
  (void)sizes_.ResetContent();
  (void)sizes_.AddItem(ResString(kUnspecifiedType), kUnspecifiedForm);
  (void)Forms().EnumMediaNames(&MediaNameCallback, this);
}

// The built-in types the tray takes, then the printer's own types not listed yet (the
// printer's "Plain" is the built-in "Plain": listed once).
void GFormToTrayLinkWrapper::FillTypes() {
  (void)types_.ResetContent();
  (void)types_.AddItem(ResString(kUnspecifiedType), kUnspecifiedType);
  // Holds each name considered, even one the tray refuses. If the tray does not take the built-in
  // "Plain", the printer's own "Plain" is still a duplicate and does not slip in under a user id.
  std::vector<OLWString> listed;
  for (uint16_t type : kBuiltinTypes) {
    const OLWString text = ResString(type);
    if (text.Length() == 0) continue;
    listed.push_back(text);
    if (tray_ == GFormToTrayLinkFeature::kDefaultTray ||
        ui::TrayTakesType(*Forms().Context(), tray_, Narrow(text)) != 0) {
      (void)types_.AddItem(text, type);
    }
  }
  uint16_t id = kFirstUserType;
  for (const OLCString& name : Forms().UserMediaTypes()) {
    OLWString wide;
    (void)NarrowToWide(name, wide);
    // The id advances before the duplicate test, so it depends on the position in the list alone.
    // Of three names whose second is a duplicate, the first keeps 11144 and the third 11146,
    // whichever tray is shown.
    const uint16_t typeId = id++;
    if (Contains(listed, wide)) continue;
    listed.push_back(wide);
    if (tray_ == GFormToTrayLinkFeature::kDefaultTray || ui::TrayTakesType(*Forms().Context(), tray_, name) != 0) {
      (void)types_.AddItem(wide, typeId);
    }
  }
}

uint16_t GFormToTrayLinkWrapper::SelectedForm() const { return static_cast<uint16_t>(sizes_.SelectedData()); }

uint16_t GFormToTrayLinkWrapper::SelectedType() const { return static_cast<uint16_t>(types_.SelectedData()); }

void GFormToTrayLinkWrapper::OnAttach() {
  trays_.Attach(DialogWindow(), kTrayList);
  sizes_.Attach(DialogWindow(), kSizeList);
  types_.Attach(DialogWindow(), kTypeList);
  tray_ = Forms().CurrentTray();
  // The current tray is kept here even when it is not listed; ShowValue does the replacing.
  FillTrays(false);
  FillSizes();
  FillTypes();
}

void GFormToTrayLinkWrapper::ShowValue(int force) {
  if (force == 0) return;
  tray_ = Forms().CurrentTray();
  FillTrays(true);
  // Writes the tray back because FillTrays may have replaced it, so that the setting and the box
  // agree.
  Forms().SetCurrentTray(tray_);
  (void)trays_.SelectByData(tray_);
  const GFormToTrayLinkFeature::Assignment assigned = Forms().FormAndTypeForTray(tray_);
  // Both lists are rebuilt for this tray before selecting, since an entry can be selected only
  // once it is listed.
  FillSizes();
  (void)sizes_.SelectByData(assigned.form);
  FillTypes();
  (void)types_.SelectByData(assigned.mediaType);
}

void GFormToTrayLinkWrapper::OnCommand() {
  // A box without a selection has no data to assign, so nothing is written until all three have
  // one.
  if (trays_.GetCurSel() < 0 || sizes_.GetCurSel() < 0 || types_.GetCurSel() < 0) return;
  Forms().Assign(tray_, SelectedForm(), SelectedType());
}

void GFormToTrayLinkWrapper::UpdateState() { SetAvailability(Forms().GetState()); }

int GFormToTrayLinkWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Without permission the selection changes and Clear All are left to the base class, so they
  // edit nothing here.
  if (message != WM_COMMAND || (Forms().GetAccessFlags() & GFeature::kNoPermission) != 0) {
    return GControlWrapper::OnMessage(message, wParam, lParam);
  }
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kTrayList && code == CBN_SELCHANGE) {
    Forms().SetCurrentTray(static_cast<int16_t>(trays_.SelectedData()));
    ShowValue(1);
    return 1;
  }
  if (id == kSizeList && code == CBN_SELCHANGE) {
    // A tray without a size keeps no type: the type box is reset first, so that OnCommand stores
    // the matching pair.
    if (SelectedForm() == kUnspecifiedForm && SelectedType() != kUnspecifiedType) {
      (void)types_.SelectByData(kUnspecifiedType);
    }
    OnCommand();
    return 1;
  }
  if (id == kTypeList && code == CBN_SELCHANGE) {
    // The reverse case: a type needs a size, so the locale's paper is selected before the pair is
    // stored.
    if (SelectedType() != kUnspecifiedType && SelectedForm() == kUnspecifiedForm) {
      (void)sizes_.SelectByData(Forms().DefaultMediaForLocale());
    }
    OnCommand();
    return 1;
  }
  if (id == kClearAll && code == BN_CLICKED) {
    Forms().ClearAll();
    // Shows the current tray again, now with the defaults.
    ShowValue(1);
    return 1;
  }
  return GControlWrapper::OnMessage(message, wParam, lParam);
}
