/*
 * Reads and stores the media type of the paper tab page that is currently selected, each page
 * having its own setting. SetType stores the key first and then lets the gloss finish and the
 * automatic colour mode follow, the latter by reading the stored types back. GetState is more than
 * a query: when the source list has chosen a type, it writes that type into the settings.
 * User-defined types are walked with BeginUserTypes and then NextUserType until it returns false,
 * with the position kept in the object.
 */
#include "ui/controls/mediatypes/GMediaTypeFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace {

constexpr uint16_t kPlain = 11102;
constexpr uint16_t kTransparency = 11105;
constexpr uint16_t kGloss = 11121;
constexpr uint16_t kLastTypeId = 11143;
// The tab pages: all or first pages, other pages, back cover.
constexpr int16_t kFirstPages = 0;
constexpr int16_t kOtherPages = 1;
constexpr int16_t kBackCover = 2;
// Compared with the back cover choice, not with the tab page, although kBackCover has the same
// value.
constexpr int16_t kBackCoverFromOtherSource = 2;
// The automatic colour modes, and how they follow transparencies.
constexpr int16_t kAutomaticColour = 7;
// The four modes have to stay consecutive: FollowColourMode recognises them by the range 7 to 10.
constexpr int16_t kTransparenciesEverywhere = 8;
constexpr int16_t kFirstPageTransparency = 9;
constexpr int16_t kOtherPagesTransparency = 10;
// Reasons under which the source rule lets the type follow.
constexpr int16_t kFirstPageSourceReasons[] = {5163, rules::kOtherPagesSameTray};
constexpr int16_t kBackCoverSourceReasons[] = {rules::kOtherPageSameTray, rules::kFirstPageSameTray};

// For these ids GetTypeName replaces the stored key with the resource text; for others the stored
// string itself is the name.
bool ShowsOwnText(uint16_t id) { return (id >= 11101 && id <= 11112) || id == 11119 || id == 11120; }

// The key a type chosen in the source list stands for.
const char* SourceListKey(int16_t id) {
  switch (id) {
    case 11105: return "Transparency";
    case 11107: return "Labels";
    case 11108: return "Bond";
    case 11111: return "Card Stock";
    case 11112: return "Rough";
    default: return "Plain";
  }
}

template <size_t N>
bool Contains(const int16_t (&values)[N], int16_t value) {
  for (int16_t candidate : values) {
    if (candidate == value) return true;
  }
  return false;
}

}  // namespace

GMediaTypeFeature::GMediaTypeFeature(GUIContext* context) : GFeature(context) {}

GMediaTypeFeature::~GMediaTypeFeature() = default;

int16_t GMediaTypeFeature::Tab() const { return GetSettingValue(rules::kPaperTabPage); }

// An unexpected tab value falls back to the first pages' type, as it does in StoreKey.
int32_t GMediaTypeFeature::TypeIdOfTab() const {
  switch (Tab()) {
    case kOtherPages: return attr::kMediaTypeRest;
    case kBackCover: return attr::kBackCoverMediaTypeSetting;
    default: return attr::kMediaType;
  }
}

uint16_t GMediaTypeFeature::StoredTypeId(int32_t settingId) const {
  OLCString key;
  (void)Context()->SettingsView().GetString(settingId, key);
  return ui::MediaTypeStringId(key);
}

bool GMediaTypeFeature::HasFormToTrayAssignments() const {
  const GFormToTrayDatabase* table = Context()->FindFormToTrayDatabase();
  return table != nullptr && table->HasNonDefaultAssignments();
}

bool GMediaTypeFeature::IsTypeAssigned(uint16_t stringId) const {
  const GFormToTrayDatabase* table = Context()->FindFormToTrayDatabase();
  if (table == nullptr) return false;
  const bool fitting = GetSettingValue(attr::kFitToOtherSizeChoice) != 0;
  // When the job is fitted to another size, the table is asked about the target size instead of
  // the page size.
  const int16_t size = GetSettingValue(fitting ? attr::kTargetSizeChoice : attr::kPaperSize);
  return table->HasFormWithMediaType(static_cast<uint16_t>(size), stringId);
}

void GMediaTypeFeature::BeginUserTypes() {
  MPersistentObject* list = Context()->SettingsView().FindComposite(attr::kMediaTypeList);
  // Without a list the iterator is null, and NextUserType returns false at once.
  userTypes_.reset(list != nullptr ? list->NewIterator() : nullptr);
}

bool GMediaTypeFeature::NextUserType(OLWString& name) {
  // Advance comes before Current, so each call moves on from the last entry returned. Entries that
  // are not strings or are empty are passed over: "A", "", "B" yields A, then B, then false.
  while (userTypes_ != nullptr && userTypes_->Advance()) {
    const auto* text = dynamic_cast<const GStringAttribute*>(userTypes_->Current());
    if (text == nullptr || text->Value().IsEmpty()) continue;
    (void)NarrowToWide(text->Value(), name);
    return true;
  }
  return false;
}

void GMediaTypeFeature::GetTypeName(OLCString& name) const {
  (void)Context()->SettingsView().GetString(TypeIdOfTab(), name);
  uint16_t id = ui::MediaTypeStringId(name);
  // Only the displayed name changes from automatic to plain; the stored key is left alone.
  if (GetSettingValue(attr::kPaperTabItem922) == 1 && id == kAutomatic) id = kPlain;
  OLWString text;
  // If the resource text cannot be loaded, the name remains the stored key.
  if (ShowsOwnText(id) && LoadResString(id, text) != 0) (void)WideToNarrow(text, name);
}

void GMediaTypeFeature::StoreKey(const OLCString& key) {
  GAttributeView settings = Context()->SettingsView();
  switch (Tab()) {
    case kOtherPages: (void)settings.SetString(attr::kMediaTypeRest, key); break;
    case kBackCover: (void)settings.SetString(attr::kBackCoverMediaTypeSetting, key); break;
    default:
      (void)settings.SetString(attr::kMediaType, key);
      // Without a different first page one type holds for the whole job, so both settings are
      // written together; FollowColourMode then sees them agree.
      if (GetSettingValue(attr::kUseDiffFirstPageChoice) != 1) (void)settings.SetString(attr::kMediaTypeRest, key);
      break;
  }
}

// The key has to be stored before FollowColourMode runs, because that reads the types from the
// settings and not from the arguments.
void GMediaTypeFeature::SetType(const OLCString& text, uint16_t stringId) {
  // A user's type is kept by its own name: an empty key would mean automatic.
  StoreKey(stringId >= kFirstUserType ? text : ui::MediaTypeKey(stringId));
  FollowGloss(stringId);
  FollowColourMode();
}

void GMediaTypeFeature::FollowGloss(uint16_t chosen) {
  GAttributeView settings = Context()->SettingsView();
  // Gloss on any tab switches the finish on. Another type switches it off only when no different
  // first page is set; otherwise the finish stays as it was.
  if (chosen == kGloss) {
    (void)settings.SetValue(attr::kGlossPrintFinish, 1);
  } else if (GetSettingValue(attr::kUseDiffFirstPageChoice) == 0) {
    (void)settings.SetValue(attr::kGlossPrintFinish, 0);
  }
}

void GMediaTypeFeature::FollowColourMode() {
  const int16_t mode = GetSettingValue(attr::kKZTintora);
  // A colour mode outside the automatic ones is left untouched, whatever the media type.
  if (mode < kAutomaticColour || mode > kOtherPagesTransparency) return;
  const bool first = StoredTypeId(attr::kMediaType) == kTransparency;
  const bool rest = StoredTypeId(attr::kMediaTypeRest) == kTransparency;
  int16_t follow = kAutomaticColour;
  // A transparency on the first page only gives mode 9, on the other pages only mode 10, on both
  // 8, and on neither 7.
  if (first && rest) {
    follow = kTransparenciesEverywhere;
  } else if (first) {
    follow = kFirstPageTransparency;
  } else if (rest) {
    follow = kOtherPagesTransparency;
  }
  GAttributeView settings = Context()->SettingsView();
  (void)settings.SetValue(attr::kKZTintora, follow);
  // The mode without transparencies takes its values from one set of device defaults, the three
  // transparency modes from another.
  const int32_t defaultsId = follow == kAutomaticColour ? attr::kTintoraDefaults : attr::kJobItem227;
  const auto* defaults = dynamic_cast<const GTintoraAttribute*>(Context()->DeviceView().FindAttribute(defaultsId, GTintoraAttribute::kClassId));
  const auto* current = dynamic_cast<const GTintoraAttribute*>(settings.FindAttribute(attr::kTintoraSettings, GTintoraAttribute::kClassId));
  // Equal values stop here, so that no change is noted or written when nothing differs.
  if (defaults == nullptr || current == nullptr || current->SameValues(defaults)) return;
  (void)settings.NoteChange(*current, {});
  // The attribute found in the settings is read-only here, so a copy takes the defaults and then
  // replaces it.
  GTintoraAttribute changed(*current);
  changed.CopyValues(defaults);
  (void)settings.ReplaceAttribute(attr::kTintoraSettings, changed);
}

// The order of the checks matters: a missing setting disables the control before anything is
// stored, and a type from the source list overrides the tray rule.
int16_t GMediaTypeFeature::GetState() {
  if (Context()->SettingsView().FindString(TypeIdOfTab()) == nullptr) return kDisabled;
  const int16_t fromSources = GetSettingValue(attr::kPaperTabItem923);
  // Both ends of the range count. An id in it without its own case in SourceListKey, such as
  // 11143, is stored as "Plain".
  if (fromSources >= kAutomatic && fromSources <= kLastTypeId) {
    // The source list chose the type.
    StoreKey(OLCString(SourceListKey(fromSources)));
    return kDisabled;
  }
  const int16_t reason = GetSettingValue(rules::kSourceTrayPair.reason);
  switch (Tab()) {
    case kFirstPages: return kAvailable;
    // The tray rule's state applies only under the listed reasons; under any other reason the type
    // can still be chosen.
    case kOtherPages: return Contains(kFirstPageSourceReasons, reason) ? GetSettingValue(rules::kSourceTrayPair.state) : kAvailable;
    case kBackCover:
      // The back cover has a type of its own only with this choice, so the tray rule is not
      // consulted otherwise.
      if (GetSettingValue(attr::kBackCoverChoice) != kBackCoverFromOtherSource) return kDisabled;
      return Contains(kBackCoverSourceReasons, reason) ? GetSettingValue(rules::kSourceTrayPair.state) : kAvailable;
    default: return kAvailable;
  }
}

int GMediaTypeFeature::HasChanged() const {
  const GAttributeView settings = Context()->SettingsView();
  // The tab page is in the list because switching it changes which setting the control shows.
  for (int32_t id : {rules::kPaperTabPage, attr::kMediaType, attr::kMediaTypeRest, attr::kBackCoverMediaTypeSetting,
                     attr::kUseDiffFirstPageChoice, attr::kMediaTypeList}) {
    if (settings.HasChanged(id) != 0) return 1;
  }
  // A new paper size counts only while the table has non-default assignments, since IsTypeAssigned
  // looks types up by size.
  return HasFormToTrayAssignments() && settings.HasChanged(attr::kPaperSize) != 0 ? 1 : 0;
}
