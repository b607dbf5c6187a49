/*
 * Runs a configuration update through the context and, when it succeeds, copies the current
 * settings into one entry of the bundle choices. Update launches and reports the status,
 * RefreshSnapshot edits the choices, and the helpers above them find, name and fill the entry. The
 * bundle setting moves to that entry only if RefreshSnapshot returns true. IsAvailable is a
 * separate question that Update does not ask, so the caller has to.
 */
#include "ui/controls/configure/GUpdateNowFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/values/TextConversion.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/configure/ConfigureTrees.h"
#include "ui/utilities/ResourceModule.h"

namespace {

// In this state a successful update refills the entry even if it already has a name.
constexpr int16_t kSnapshotFollowsPrinter = 2;
// A snapshot value that stays as it is.
constexpr int16_t kKeptSnapshotValue = -101;
// The installed options a snapshot takes from the settings.
constexpr int32_t kSnapshotValueIds[] = {attr::kDuplexUnit,     attr::kManualDuplex,         attr::kCollationUnit,
                                       attr::kPrinterHardDisk, attr::kJobRetention,        attr::kIgnoreCollationChoice,
                                       attr::kMemory,          attr::kDriverWorkSpace,     attr::kScaleFromLargePaper,
                                       attr::kIncludeTypesInSourceList, attr::kFontDIMMInstalled};
constexpr int32_t kSnapshotStringIds[] = {attr::kAccessoryOutputBins, attr::kOptionalPaperSources};

// Returns the first entry whose bundle value matches, or null. The walk goes on after a match, so
// the test for null keeps a later duplicate from replacing it. The pointer refers into the choices
// and is of use only as long as they exist.
MPersistentObject* SnapshotChoice(MPersistentObject& choices, int16_t choice) {
  MPersistentObject* found = nullptr;
  configure::ForEachChildOf<MPersistentObject>(&choices, [&](MPersistentObject& entry) {
    const auto* bundle = dynamic_cast<const GValueAttribute*>(entry.FindById(attr::kBundles));
    if (found == nullptr && bundle != nullptr && bundle->Value() == choice) found = &entry;
  });
  return found;
}

// Names an unnamed entry; true when it was named now.
bool NameSnapshot(MPersistentObject& entry) {
  auto* name = dynamic_cast<GStringAttribute*>(entry.FindById(attr::kBundleName));
  // An entry without a name attribute counts as not named now, just like one that already has a
  // name.
  if (name == nullptr || name->Value().Length() != 0) return false;
  OLWString text;
  (void)LoadResString(static_cast<UINT>(GUpdateNowFeature::kPrinterConfigurationChoice), text);
  OLCString narrow;
  (void)WideToNarrow(text, narrow);
  name->SetValue(narrow);
  return true;
}

void SnapshotSettings(MPersistentObject& entry, const GAttributeView& settings) {
  for (int32_t id : kSnapshotValueIds) {
    auto* value = dynamic_cast<GValueAttribute*>(entry.FindById(id));
    // Attributes the entry lacks are not added, and one holding -101 keeps it, so an entry can
    // exclude single options from the copy.
    if (value == nullptr || value->Value() == kKeptSnapshotValue) continue;
    // Starts at 0 for each id, so a lookup that writes nothing cannot carry over the value of the
    // id before it.
    int current = 0;
    (void)settings.GetValue(id, &current);
    value->SetValue(static_cast<int16_t>(current));
  }
  for (int32_t id : kSnapshotStringIds) {
    auto* text = dynamic_cast<GStringAttribute*>(entry.FindById(id));
    OLCString current;
    // Unlike the numbers, a string that cannot be read leaves the entry's old text in place.
    if (text != nullptr && settings.GetString(id, current) != 0) text->SetValue(current);
  }
}

}  // namespace

int16_t GUpdateNowFeature::Update() {
  // The wait cursor covers the launch, and the previous one is put back before the status is
  // looked at, so failure restores it too.
  const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int16_t status = Context()->LaunchConfigUpdate();
  (void)SetCursor(previous);
  // A failed update returns before the snapshot and the bundle setting are touched.
  if (status != 0) return status;
  if (RefreshSnapshot()) (void)Context()->SettingsView().SetValue(attr::kBundles, kPrinterConfigurationChoice);
  return 0;
}

bool GUpdateNowFeature::RefreshSnapshot() {
  const bool automatic = configure::AutoConfigState(*Context()) == kSnapshotFollowsPrinter;
  // The settings the snapshot takes are read before the choices are replaced by the edit.
  const GAttributeView settings = Context()->SettingsView();
  return configure::EditSettingsComposite(*Context(), attr::kBundleChoices, [&](MPersistentObject& choices) {
    MPersistentObject* entry = SnapshotChoice(choices, kPrinterConfigurationChoice);
    if (entry == nullptr) return false;
    // Naming comes before the test because its result decides it: an unnamed entry is filled in
    // any state, a named one only when the state is 2. A false result means the entry was not
    // altered.
    const bool named = NameSnapshot(*entry);
    if (!named && !automatic) return false;
    SnapshotSettings(*entry, settings);
    return true;
  });
}

bool GUpdateNowFeature::IsAvailable() {
  int offered = 0;
  (void)Context()->DeviceView().GetValue(attr::kUpdateNowAvailable, &offered);
  // The settings are asked only when the device view gives 0.
  if (offered == 0) (void)Context()->SettingsView().GetValue(attr::kUpdateNowAvailable, &offered);
  return offered != 0 || configure::AutoConfigState(*Context()) != 0;
}
