/*
 * Decides whether a quick set suits the printer as it is configured now. Each check compares
 * values of the set with the settings, the device data, the administrator's set or the tray table,
 * and returns true for an obstacle; one obstacle makes the set unusable. The checks change neither
 * the set nor the settings. Missing data mostly counts as no obstacle, so a set is turned down
 * only on something known.
 */
#include "ui/controls/quicksets/GQuickSetFilter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GFormToTrayDatabase.h"
#include "ui/context/GUIContext.h"
#include "ui/wrappers/FeatureStringIds.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

constexpr int16_t kFirstUserCustomCode = 16385;
constexpr int16_t kPrinterSelectsTray = 19;
constexpr int16_t kSaddleStitch = 7;

// An absent value reads as 0, which the checks below treat like a choice that is switched off.
int16_t ValueInSet(MPersistentObject& set, int32_t id) { return AttributeAccess::Value(&set, id).value_or(0); }

OLCString TextInSet(MPersistentObject& set, int32_t id) {
  const OLCString* text = AttributeAccess::String(&set, id);
  return text != nullptr ? *text : OLCString();
}

// Whether two attributes of one id hold different values: 16-bit values or strings;
// attributes of other kinds are taken as equal.
bool HoldDifferentValues(const MPersistentObject* a, const MPersistentObject* b) {
  const auto* valueA = dynamic_cast<const GValueAttribute*>(a);
  const auto* valueB = dynamic_cast<const GValueAttribute*>(b);
  if (valueA != nullptr && valueB != nullptr) return valueA->Value() != valueB->Value();
  const auto* textA = dynamic_cast<const GStringAttribute*>(a);
  const auto* textB = dynamic_cast<const GStringAttribute*>(b);
  return textA != nullptr && textB != nullptr && textA->Value() != textB->Value();
}

// The values of the entries, not their own ids, name the locked attributes. Entries of other kinds
// are skipped.
std::vector<int32_t> LockedIds(MPersistentObject& locks) {
  std::vector<int32_t> ids;
  std::unique_ptr<MCountedPtrIterator> entries(locks.NewIterator());
  while (entries != nullptr && entries->Advance()) {
    if (const auto* value = dynamic_cast<const GValueAttribute*>(entries->Current())) ids.push_back(value->Value());
  }
  return ids;
}

// The list must not be null; IsDuplexableSize checks that before calling.
bool ListsCode(MPersistentObject* list, int16_t code) {
  std::unique_ptr<MCountedPtrIterator> entries(list->NewIterator());
  while (entries != nullptr && entries->Advance()) {
    if (const auto* value = dynamic_cast<const GValueAttribute*>(entries->Current()); value != nullptr && value->Value() == code) {
      return true;
    }
  }
  return false;
}

}  // namespace

// A setting that is absent reads as 0, so an option the settings do not mention counts as not
// installed.
int16_t GQuickSetFilter::Setting(int32_t id) {
  int value = 0;
  (void)context_.SettingsView().GetValue(id, &value);
  return static_cast<int16_t>(value);
}

OLCString GQuickSetFilter::SettingText(int32_t id) {
  OLCString text;
  (void)context_.SettingsView().GetString(id, text);
  return text;
}

// The sheet that leaves the printer: with paper 1 scaled to target 9 the answer is 9, and without
// scaling it is 1. The duplex and tray checks need this size, not the document's.
int16_t GQuickSetFilter::PrintedSize(MPersistentObject& set) {
  return ValueInSet(set, attr::kFitToOtherSizeChoice) != 0 ? ValueInSet(set, attr::kTargetSizeChoice)
                                                         : ValueInSet(set, attr::kPaperSize);
}

bool GQuickSetFilter::IsUsable(MPersistentObject& set) {
  return !BreaksLockedFeature(set) && !NeedsMissingDuplex(set) && !NeedsMissingJobStorage(set) &&
         !MissesFormAssignments(set) && !NeedsScaling(set) && !NeedsMissingOutputBin(set) && !NeedsMissingStapler(set);
}

// A set breaks a lock when its value for a locked id differs from the administrator's. Without
// locks or an administrator's set there is nothing to compare.
bool GQuickSetFilter::BreaksLockedFeature(MPersistentObject& set) {
  MPersistentObject* locks = context_.SettingsView().FindComposite(attr::kLockedFeatures);
  if (locks == nullptr) return false;
  std::unique_ptr<MPersistentObject> admin = context_.LoadDMCQuickset();
  if (admin == nullptr) return false;
  const std::vector<int32_t> ids = LockedIds(*locks);
  // An id that is missing on either side gives a null pointer, which HoldDifferentValues takes as
  // no difference.
  return std::any_of(ids.begin(), ids.end(),
                     [&](int32_t id) { return HoldDifferentValues(set.FindById(id), admin->FindById(id)); });
}

bool GQuickSetFilter::IsDuplexableSize(int16_t code) {
  GDriver* driver = context_.UIDriver();
  // Codes from 16385 up are left to the driver, with the current settings; without a driver the
  // size counts as duplexable.
  if (code >= kFirstUserCustomCode) return driver == nullptr || driver->IsDuplexableSize(code, context_.Settings()) != 0;
  int16_t mapped = code;
  ui::MatchCustomPaperToStandard(mapped, context_);
  // The lower of the two axes is used for the lookup: 1200 by 600 asks for media at 600.
  const int16_t resolution = std::min(Setting(attr::kResolutionX), Setting(attr::kResolutionY));
  // The standard match is kept only if the device has that medium at this resolution; otherwise
  // the original code is looked up.
  if (context_.DeviceView().GetMedia(mapped, 0, resolution) == nullptr) mapped = code;
  MPersistentObject* duplexMedia = context_.DeviceView().FindComposite(attr::kDuplexMediaList);
  // A device without a duplex list puts no limit on sizes.
  return duplexMedia == nullptr || ListsCode(duplexMedia, mapped);
}

// Only a set that prints on both sides asks for duplex: a simplex set on labels or on a
// size the duplex unit cannot turn prints as well as any.
bool GQuickSetFilter::NeedsMissingDuplex(MPersistentObject& set) {
  if (ValueInSet(set, attr::kDuplex) == 0) return false;
  if (Setting(attr::kDuplexUnit) == 0 && Setting(attr::kManualDuplex) == 0) return true;
  // With manual duplex the media type and size are not checked at all.
  if (Setting(attr::kManualDuplex) != 0) return false;
  const OLCString mediaType = TextInSet(set, attr::kMediaType);
  GDriver* driver = context_.UIDriver();
  // A set without a media type, or a context without a driver, skips this test and is judged by
  // size alone.
  if (mediaType.Length() != 0 && driver != nullptr && driver->IsDuplexableMedia(mediaType) == 0) return true;
  return !IsDuplexableSize(PrintedSize(set));
}

// Every mode but 0 needs job retention; modes 1 and 3 need the hard disk as well. Mode 2 with
// retention on therefore passes without a disk.
bool GQuickSetFilter::NeedsMissingJobStorage(MPersistentObject& set) {
  const int16_t mode = ValueInSet(set, attr::kJobRetentionModeChoice);
  if (mode != 0 && Setting(attr::kJobRetention) == 0) return true;
  return (mode == 1 || mode == 3) && Setting(attr::kPrinterHardDisk) == 0;
}

// Matters only once the table has assignments beyond the defaults. The set must then leave the
// tray to the printer, and its printed size must be in the table. A media type, if the set names
// one, must be in use there too.
bool GQuickSetFilter::MissesFormAssignments(MPersistentObject& set) {
  const GFormToTrayDatabase* table = context_.FindFormToTrayDatabase();
  if (table == nullptr || !table->HasNonDefaultAssignments()) return false;
  if (ValueInSet(set, attr::kInputBin) != kPrinterSelectsTray) return true;
  if (!table->HasForm(static_cast<uint16_t>(PrintedSize(set)))) return true;
  const OLCString mediaType = TextInSet(set, attr::kMediaType);
  return mediaType.Length() != 0 && !table->IsMediaTypeUsed(ui::MediaTypeStringId(mediaType));
}

// Paper outside the custom limits is an obstacle only while scaling from large paper is off. The
// set's own paper size counts here, not the target size.
bool GQuickSetFilter::NeedsScaling(MPersistentObject& set) {
  return Setting(attr::kScaleFromLargePaper) == 0 &&
         ui::IsOutsideCustomLimits(context_, ValueInSet(set, attr::kPaperSize)) != 0;
}

// Bin 1 cannot be used while the scanner setting is 1; DefaultOutputBin of GQuickSetFeature avoids
// that pair.
bool GQuickSetFilter::NeedsMissingOutputBin(MPersistentObject& set) {
  return ValueInSet(set, attr::kOutputBin) == 1 && Setting(attr::kScannerChoice) == 1;
}

bool GQuickSetFilter::NeedsMissingStapler(MPersistentObject& set) {
  if (ValueInSet(set, attr::kStaplerChoice) == 0) return false;
  // Any stapler choice needs an installed output accessory, whatever kind of stapling the set
  // holds.
  if (Setting(attr::kOutputAccessoryInstalled) == 0) return true;
  const std::optional<int16_t> stapling = AttributeAccess::Value(&set, attr::kStapling);
  // A set that holds no stapling value asks for no particular kind, so the accessory alone is
  // enough.
  if (!stapling) return false;
  const bool saddle = SettingText(attr::kAccessoryOutputBins).Find(kSaddleStapler) != OL_NPOS;
  return *stapling == kSaddleStitch ? saddle : !saddle;
}
