// The driver base's operations on stored settings: the physical-settings snapshot test and
// the conversion of a stored quick-set pool.
#include <memory>
#include <vector>

#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/TreeLookup.h"

namespace {

// Bundles values that an administrator's or auto-configuration's update leaves valid.
constexpr int16_t kKeptBundles[] = {14113, 14119};

// The installed options compared as values and as strings.
constexpr int32_t kComparedValues[] = {
    attr::kDriverWorkSpace, attr::kMemory, attr::kIgnoreCollationChoice, attr::kScannerChoice,
    attr::kDuplexUnit, attr::kManualDuplex, attr::kCollationUnit, attr::kOutputAccessoryInstalled,
    attr::kPrinterHardDisk, attr::kEnvFeeder, attr::kJobRetention, attr::kScaleFromLargePaper,
    attr::kIncludeTypesInSourceList,
};
constexpr int32_t kComparedStrings[] = {attr::kAccessoryOutputBins, attr::kOptionalPaperSources};

// What an old quick-set entry of the template's own id gives its new entry.
constexpr int32_t kTemplateEntryParts[] = {attr::kQuicksetName, attr::kSelectedWatermark, attr::kCustomQualityPreset,
                                           attr::kPaperSize};

std::unique_ptr<MPersistentObject> FreshEntry(const MPersistentObject& quicksetTemplate) {
  std::unique_ptr<MPersistentObject> entry(quicksetTemplate.DeepCopy());
  entry->SetId(0);
  return entry;
}

// The entry rebuilt on the template: each child of the template that the old entry also
// holds is taken from the old entry, and the old entry's name moves over.
std::unique_ptr<MPersistentObject> RebuiltEntry(const MPersistentObject& quicksetTemplate, MPersistentObject& old) {
  std::unique_ptr<MPersistentObject> entry = FreshEntry(quicksetTemplate);
  for (MPersistentObject* child : model::ItemsOf(entry.get())) {
    if (MPersistentObject* stored = old.FindById(child->Id())) (void)entry->Replace(child, stored);
  }
  if (MPersistentObject* name = old.RemoveById(attr::kQuicksetName)) entry->Add(name);
  return entry;
}

// An old entry of the template's own id: a fresh template whose name, watermark, custom
// quality preset and paper size are the old entry's where it has them.
std::unique_ptr<MPersistentObject> TemplateEntry(const MPersistentObject& quicksetTemplate, MPersistentObject& old) {
  std::unique_ptr<MPersistentObject> entry = FreshEntry(quicksetTemplate);
  for (int32_t id : kTemplateEntryParts) {
    MPersistentObject* stored = old.FindById(id);
    if (stored == nullptr) continue;
    delete entry->RemoveById(id);
    entry->Add(stored->DeepCopy());
  }
  return entry;
}

}  // namespace

int32_t GDriver::IsPhysicalSettingUnchanged(MPersistentObject* settings) {
  if (settings == nullptr) return 1;
  std::unique_ptr<MPersistentObject> snapshot(services_->LoadNamedObject(*this, OLWString(u"PhySetting"), 0));
  if (!snapshot) return 1;
  const OLWString updateType =
      services_->GetPrinterString(*this, OLWString(u"LastUpdateType"), OLWString(u"FAILED"));
  int32_t answer = 1;
  const std::optional<int16_t> bundles = AttributeAccess::Value(settings, attr::kBundles);
  if (bundles && (updateType == u"Admin" || updateType == u"Auto") && *bundles != kKeptBundles[0] &&
      *bundles != kKeptBundles[1]) {
    answer = 0;
  }
  for (int32_t id : kComparedValues) {
    const std::optional<int16_t> now = AttributeAccess::Value(settings, id);
    const std::optional<int16_t> then = AttributeAccess::Value(snapshot.get(), id);
    if (now && then && *now != *then) return 0;
  }
  for (int32_t id : kComparedStrings) {
    const OLCString* now = AttributeAccess::String(settings, id);
    const OLCString* then = AttributeAccess::String(snapshot.get(), id);
    if (now != nullptr && then != nullptr && now->CompareWithString(*then) != 0) return 0;
  }
  return answer;
}

int32_t GDriver::ConvertQuicksetList(MPersistentObject& oldPool, MPersistentObject& newPool) {
  MPersistentObject* configuration = GetConfiguration();
  MPersistentObject* quicksetTemplate = configuration == nullptr ? nullptr : configuration->FindById(attr::kQuicksetList);
  if (quicksetTemplate == nullptr) return 1;
  for (MPersistentObject* old : model::ItemsOf(&oldPool)) {
    // An entry of the template's own id is built from a fresh template before anything
    // moves out of it, so that it keeps its name.
    std::unique_ptr<MPersistentObject> entry = old->Id() == attr::kQuicksetList
                                                   ? TemplateEntry(*quicksetTemplate, *old)
                                                   : RebuiltEntry(*quicksetTemplate, *old);
    newPool.Add(entry.release());
  }
  return 1;
}
