/*
 * Adds an extension's trays and bins to working copies of the printer's device pool and number
 * maps, or takes them out, and saves the copies on request. Merge and Unmerge first read the
 * extension's lists, then fetch the copies and change them; Store comes last and writes whatever
 * copies are held. Trays and bins are handled independently, with a status for each, until
 * Combined picks the one to answer. Store does not look at that status, so the caller decides
 * whether a result is to be saved.
 */
#include "settings/extensions/GTrayBinMerge.h"

#include <optional>
#include <utility>

#include "driver/GDriver.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/TreeLookup.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/media/GTray.h"
#include "model/values/GSelectionString.h"
#include "pipeline/GPeripheral.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionValueGetter.h"

namespace {

constexpr const char16_t* kBinPoolName = u"ZIRBinPool";
constexpr const char16_t* kOsTrayMapName = u"DODORTrayMap";
constexpr const char16_t* kPdlTrayMapName = u"DEKPDLTrayMap";
constexpr const char16_t* kPjlBinMapName = u"DEKPJLBinMap";

MPersistentObject* AttributesOf(MPersistentObject* object) {
  auto* peripheral = dynamic_cast<GPeripheral*>(object);
  return peripheral == nullptr ? nullptr : peripheral->GetAttributes();
}

// Null without a factory, which makes StoredOrCopy fall back on the model's object.
std::unique_ptr<MPersistentObject> LoadNamed(GDriver& driver, const char16_t* name) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory == nullptr ? nullptr : factory->LoadNamedObject(&driver, OLWString(name), 0);
}

// The stored object of that name, else a copy of the model's; null when neither is of
// the class the merge works on.
template <class T>
std::unique_ptr<T> StoredOrCopy(GDriver& driver, const char16_t* name, MPersistentObject* model) {
  std::unique_ptr<MPersistentObject> object = LoadNamed(driver, name);
  if (!object && model != nullptr) object.reset(model->DeepCopy());
  // Tested before ownership is released, so an object of the wrong class is still deleted by its
  // owner. A stored object of the wrong class gives null; the model's copy is not tried after it.
  if (dynamic_cast<T*>(object.get()) == nullptr) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

// Numbers are compared as unsigned 16-bit values, so codes below the offset are skipped.
bool Within(int16_t code, int16_t offset, uint16_t last) {
  // With the tray offset 28 and last number 47, code 19 gives 47 and passes, while 20 gives 48 and
  // fails. Code -29 gives -1, which becomes 65535 and fails too.
  return static_cast<uint16_t>(code + offset) <= last;
}

int16_t Number(int16_t code, int16_t offset) { return static_cast<int16_t>(code + offset); }

// The maps take objects as keys, not plain numbers. Lookups use such a key as a temporary, while a
// new association is handed its key through release().
std::unique_ptr<GValueAttribute> Key(int16_t value) { return std::make_unique<GValueAttribute>(value, 0); }

}  // namespace

// The driver and the table are held by reference and must outlive this object. The personality is
// read once here and passed to both list functions, so trays and bins are asked for with the same
// value.
GTrayBinMerge::GTrayBinMerge(GDriver& driver, MPersistentObject* defaultSettings, const KZExtRegistrationTable& table)
    : driver_(driver),
      physical_(model::FindIn(defaultSettings, attr::kPhysicalSettings)),
      table_(table),
      personality_(GExtensionValueGetter::Personality(driver.GetPageDescriptionDevice())) {}

GTrayBinMerge::~GTrayBinMerge() = default;

// Walks one flat array in which groupCount counts groups, not records. For two groups of 2 and 1
// entries, the headers are at 0 and 3 and the entries at 1, 2 and 4. On false, groups may hold
// what was read so far, so it is to be used only after true. A count of 0 succeeds with no groups,
// even with a null list.
template <class Record, class Entry, class Convert>
bool GTrayBinMerge::ReadGroups(const Record* list, int16_t groupCount, std::vector<Group<Entry>>& groups,
                               Convert convert) {
  groups.clear();
  if (groupCount < 0 || (groupCount > 0 && list == nullptr)) return false;
  size_t at = 0;
  for (int16_t g = 0; g < groupCount; ++g) {
    const Record& header = list[at++];
    // In a header record the code field carries the number of entries that follow; 0 is accepted
    // and gives an empty group.
    if (header.name == nullptr || header.code < 0) return false;
    Group<Entry> group{OLCString(header.name), {}};
    for (int16_t e = 0; e < header.code; ++e) {
      const Record& record = list[at++];
      if (record.name == nullptr) return false;
      std::optional<Entry> entry = convert(record);
      if (!entry) return false;
      group.entries.push_back(std::move(*entry));
    }
    groups.push_back(std::move(group));
  }
  return true;
}

// A status answered by the extension is passed on unchanged, while a list that cannot be read
// becomes kExtensionDataRefused. When trays are not offered the answer is kExtensionNoValue, which
// keeps the caller from touching the tray data.
uint16_t GTrayBinMerge::ReadTrays(uint32_t flags, TrayGroups& groups) {
  if ((flags & kKZExtHasTrays) == 0 || table_.getTrays == nullptr) return kExtensionNoValue;
  const KZExtTrayRecord* list = nullptr;
  int16_t count = 0;
  const uint16_t status = table_.getTrays(&list, &count, personality_);
  if (status != kExtensionOk) return status;
  const bool read = ReadGroups<KZExtTrayRecord, Tray>(list, count, groups, [](const KZExtTrayRecord& record) {
    return std::optional<Tray>(Tray{OLCString(record.name), record.code, record.pclSource});
  });
  return read ? kExtensionOk : kExtensionDataRefused;
}

uint16_t GTrayBinMerge::ReadBins(uint32_t flags, BinGroups& groups) {
  if ((flags & kKZExtHasBins) == 0 || table_.getBins == nullptr) return kExtensionNoValue;
  const KZExtBinRecord* list = nullptr;
  int16_t count = 0;
  const uint16_t status = table_.getBins(&list, &count, personality_);
  if (status != kExtensionOk) return status;
  const bool read = ReadGroups<KZExtBinRecord, Bin>(list, count, groups, [](const KZExtBinRecord& record) {
    // An empty optional makes ReadGroups refuse the whole list. The PJL name is required because
    // AddBins stores it as the value in the PJL map.
    if (record.pjlName == nullptr) return std::optional<Bin>();
    return std::optional<Bin>(Bin{OLCString(record.name), record.code, OLCString(record.pjlName)});
  });
  return read ? kExtensionOk : kExtensionDataRefused;
}

// Fetches new copies on each call, so changes made to earlier copies and not yet stored are
// dropped. The four are looked up separately, and one that is not found stays null; the callers
// check for that.
void GTrayBinMerge::FindPoolAndMaps() {
  MPersistentObject* printer = driver_.GetPrinter();
  MPersistentObject* device = model::FindIn(driver_.GetConfiguration(), attr::kDeviceConfiguration);
  pool_ = StoredOrCopy<MPersistentObject>(driver_, kBinPoolName, model::FindIn(device, attr::kBinPool));
  osTrayMap_ = StoredOrCopy<GResourceMappingList>(driver_, kOsTrayMapName, driver_.GetSourceMappings());
  pdlTrayMap_ = StoredOrCopy<MAssociationList>(
      driver_, kPdlTrayMapName, model::FindIn(AttributesOf(model::FindIn(printer, attr::kPDLDevice)), attr::kPDLTrayMap));
  pjlBinMap_ = StoredOrCopy<MAssociationList>(
      driver_, kPjlBinMapName, model::FindIn(AttributesOf(model::FindIn(printer, attr::kPJLDevice)), attr::kPJLBinMap));
}

bool GTrayBinMerge::HasDevice(const OLCString& name) const {
  for (MPersistentObject* child : model::ItemsOf(pool_.get())) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(child);
    // The device type is not compared, so an output device of the same name also blocks a tray
    // group.
    if (device != nullptr && device->Name() == name) return true;
  }
  return false;
}

void GTrayBinMerge::SetAccessoryName(int32_t id, const OLCString& name) {
  auto* accessory = dynamic_cast<GStringAttribute*>(model::FindIn(physical_, id));
  // Only an empty name is filled in; one that is already set stays.
  if (accessory != nullptr && accessory->Value().IsEmpty()) accessory->SetValue(name);
}

void GTrayBinMerge::ResetAccessoryName(int32_t id, const OLCString& name) {
  auto* accessory = dynamic_cast<GStringAttribute*>(model::FindIn(physical_, id));
  // Cleared only while it still holds this group's name, so a name set by something else survives
  // the removal.
  if (accessory != nullptr && accessory->Value() == name) accessory->SetValue(OLCString());
}

// Works in two passes: the first puts one input device per group into the pool, the second enters
// the tray numbers in both maps. A refusal returns at once and leaves the earlier changes in the
// working copies.
uint16_t GTrayBinMerge::AddTrays(const TrayGroups& groups) {
  for (const Group<Tray>& group : groups) {
    // The pool grows inside this loop, so a second group with the name of an earlier one in the
    // same list is refused too.
    if (HasDevice(group.name)) return kExtensionDataRefused;
    auto device = std::make_unique<GPaperHandlingDevice>(group.name, GPaperHandlingDevice::kInputDevice, 1, 1,
                                                         GPaperHandlingDevice::kNoDetection, 0, 0);
    auto* trays = new GAttributeComposite(0);
    for (const Tray& tray : group.entries) {
      // A code out of range is left out without an error, and its group is still added. The second
      // pass applies the same test, so the pool and the maps cover the same trays.
      if (!Within(tray.code, kTrayOffset, kLastTray)) continue;
      trays->Add(new GTray(0, tray.name, Number(tray.code, kTrayOffset), 0, 0, -1, -1, nullptr, tray.name.Data(),
                           nullptr, attr::kTray));
    }
    device->AddConfiguration(0, trays);
    pool_->Add(device.release());
  }
  // Checked after the pool is filled, so the new devices are in the pool copy even when this
  // status is answered.
  if (!osTrayMap_ || !pdlTrayMap_) return kExtensionTrayMapsMissing;
  for (const Group<Tray>& group : groups) {
    for (const Tray& tray : group.entries) {
      if (!Within(tray.code, kTrayOffset, kLastTray)) continue;
      const int16_t number = Number(tray.code, kTrayOffset);
      // Code 3 gives resource 10553, system id 287 and tray number 31.
      auto mapping = std::make_unique<GResourceMapping>(tray.code + kTrayResourceOffset,
                                                        static_cast<uint16_t>(tray.code + kTrayOsIdOffset), number, 0);
      // The number must be free in both maps. The PDL map is searched first, so a number it
      // already holds leaves the system map unchanged. When AddUnique refuses, the mapping is
      // still owned here and is deleted on return.
      if (pdlTrayMap_->Find(Key(number).get()) != nullptr || !osTrayMap_->AddUnique(mapping.get())) {
        return kExtensionDataRefused;
      }
      (void)mapping.release();  // the list holds it now
      pdlTrayMap_->AddOrReplace(new MPersistentAssociation(Key(number).release(), Key(tray.pclSource).release(), 0));
    }
  }
  // There is one accessory name for all the groups, so the first group supplies it.
  if (!groups.empty()) SetAccessoryName(attr::kOptionalPaperSources, groups.front().name);
  return kExtensionOk;
}

// Follows the same two passes as AddTrays, but with output devices and a single map.
uint16_t GTrayBinMerge::AddBins(const BinGroups& groups) {
  for (const Group<Bin>& group : groups) {
    if (HasDevice(group.name)) return kExtensionDataRefused;
    auto device = std::make_unique<GPaperHandlingDevice>(group.name, GPaperHandlingDevice::kOutputDevice, 1, 1,
                                                         GPaperHandlingDevice::kNoDetection, 0, 0);
    auto* bins = new GAttributeComposite(0);
    for (const Bin& bin : group.entries) {
      if (!Within(bin.code, kBinOffset, kLastBin)) continue;
      bins->Add(new GBin(0, bin.name, Number(bin.code, kBinOffset), 0, 0, -1, -1, 0, 0, bin.name.Data(), nullptr,
                         attr::kBin));
    }
    device->AddConfiguration(0, bins);
    pool_->Add(device.release());
  }
  if (!pjlBinMap_) return kExtensionBinMapMissing;
  for (const Group<Bin>& group : groups) {
    for (const Bin& bin : group.entries) {
      if (!Within(bin.code, kBinOffset, kLastBin)) continue;
      // A bin has two numbers: code 5 is bin 46 in the pool and key 35 in the PJL map. The range
      // test above uses the pool number, whose upper limit 70 is reached at code 29, which is key
      // 59.
      const int16_t key = Number(bin.code, kPjlKeyOffset);
      if (pjlBinMap_->Find(Key(key).get()) != nullptr) return kExtensionDataRefused;
      pjlBinMap_->AddOrReplace(
          new MPersistentAssociation(Key(key).release(), new GSelectionString(bin.pjlName.Data(), key, 0), 0));
    }
  }
  if (!groups.empty()) SetAccessoryName(attr::kAccessoryOutputBins, groups.front().name);
  return kExtensionOk;
}

// Compares the type as well as the name, so removing a tray group leaves an output device of the
// same name in place.
void GTrayBinMerge::RemoveDevices(const OLCString& name, int32_t deviceType) {
  for (MPersistentObject* child : model::ItemsOf(pool_.get())) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(child);
    if (device != nullptr && device->DeviceType() == deviceType && device->Name() == name) {
      // Remove detaches the device and hands it back, so it is deleted here.
      delete pool_->Remove(device);
    }
  }
}

// Goes by the list the extension gives now, not by a record of what was added before. A group
// without a device in the pool is no error.
uint16_t GTrayBinMerge::RemoveTrays(const TrayGroups& groups) {
  for (const Group<Tray>& group : groups) RemoveDevices(group.name, GPaperHandlingDevice::kInputDevice);
  // Done before the maps are checked, so the accessory name is cleared even when a map is missing.
  if (!groups.empty()) ResetAccessoryName(attr::kOptionalPaperSources, groups.front().name);
  if (!osTrayMap_ || !pdlTrayMap_) return kExtensionTrayMapsMissing;
  for (const Group<Tray>& group : groups) {
    for (const Tray& tray : group.entries) {
      if (!Within(tray.code, kTrayOffset, kLastTray)) continue;
      // The same sum as in AddTrays, so the entries are removed under the number they were added
      // with.
      const int16_t number = Number(tray.code, kTrayOffset);
      delete osTrayMap_->RemoveByPdlId(number);
      delete pdlTrayMap_->RemoveKey(Key(number).get());
    }
  }
  return kExtensionOk;
}

uint16_t GTrayBinMerge::RemoveBins(const BinGroups& groups) {
  for (const Group<Bin>& group : groups) RemoveDevices(group.name, GPaperHandlingDevice::kOutputDevice);
  if (!groups.empty()) ResetAccessoryName(attr::kAccessoryOutputBins, groups.front().name);
  if (!pjlBinMap_) return kExtensionBinMapMissing;
  for (const Group<Bin>& group : groups) {
    for (const Bin& bin : group.entries) {
      // The range is tested on the bin number and the key is built with the other offset, as in
      // AddBins.
      if (Within(bin.code, kBinOffset, kLastBin)) delete pjlBinMap_->RemoveKey(Key(Number(bin.code, kPjlKeyOffset)).get());
    }
  }
  return kExtensionOk;
}

namespace {

// When both parts are asked for, a failure of the trays hides the status of the bins; the bins'
// status shows only when the trays succeeded. A part that was not asked for does not count, though
// its reader answered kExtensionNoValue.
uint16_t Combined(uint32_t flags, uint16_t trays, uint16_t bins) {
  const bool askTrays = (flags & kKZExtHasTrays) != 0;
  const bool askBins = (flags & kKZExtHasBins) != 0;
  if (askTrays && askBins) return trays != kExtensionOk ? trays : bins;
  if (askTrays) return trays;
  return askBins ? bins : uint16_t{kExtensionOk};
}

}  // namespace

uint16_t GTrayBinMerge::Merge(uint32_t flags) {
  TrayGroups trays;
  BinGroups bins;
  uint16_t trayStatus = ReadTrays(flags, trays);
  uint16_t binStatus = ReadBins(flags, bins);
  // One readable part is enough to go on. The other keeps its failure status and is skipped below.
  if (trayStatus == kExtensionOk || binStatus == kExtensionOk) {
    FindPoolAndMaps();
    storePool_ = pool_ != nullptr;
    // An empty list skips the step, so a missing map is not reported when there is nothing to add.
    if (pool_ && trayStatus == kExtensionOk && !trays.empty()) trayStatus = AddTrays(trays);
    if (pool_ && binStatus == kExtensionOk && !bins.empty()) binStatus = AddBins(bins);
  }
  return Combined(flags, trayStatus, binStatus);
}

uint16_t GTrayBinMerge::Unmerge(uint32_t flags) {
  TrayGroups trays;
  BinGroups bins;
  uint16_t trayStatus = ReadTrays(flags, trays);
  uint16_t binStatus = ReadBins(flags, bins);
  if (trayStatus == kExtensionOk || binStatus == kExtensionOk) {
    FindPoolAndMaps();
    // The pool is marked for storing only when the physical settings were found as well. The maps
    // do not depend on this flag.
    storePool_ = pool_ != nullptr && physical_ != nullptr;
    // Unlike Merge, an empty list is passed on too; nothing is removed then, but a missing map is
    // still reported.
    if (pool_ && trayStatus == kExtensionOk) trayStatus = RemoveTrays(trays);
    if (pool_ && binStatus == kExtensionOk) binStatus = RemoveBins(bins);
  }
  return Combined(flags, trayStatus, binStatus);
}

bool GTrayBinMerge::Store() {
  // What each name held before, so that a failed store can be undone: the stored object,
  // or the model's own content that the driver falls back on.
  GTrayBinMerge original(driver_, nullptr, table_);
  // Has to run before the first save, since afterwards the stored objects would already hold the
  // new content. The null settings are enough for this second object, because the lookup does not
  // use the accessory names.
  original.FindPoolAndMaps();
  struct Store {
    const char16_t* name;
    const MPersistentObject* object;
    const MPersistentObject* before;
  };
  std::vector<Store> stores;
  if (storePool_) stores.push_back({kBinPoolName, pool_.get(), original.pool_.get()});
  // The two tray maps are stored together or not at all, as AddTrays and RemoveTrays change them
  // only when both exist.
  if (osTrayMap_ && pdlTrayMap_) {
    stores.push_back({kOsTrayMapName, osTrayMap_.get(), original.osTrayMap_.get()});
    stores.push_back({kPdlTrayMapName, pdlTrayMap_.get(), original.pdlTrayMap_.get()});
  }
  if (pjlBinMap_) stores.push_back({kPjlBinMapName, pjlBinMap_.get(), original.pjlBinMap_.get()});
  // Nothing to store counts as success, even without a factory.
  if (stores.empty()) return true;
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return false;
  for (size_t i = 0; i < stores.size(); ++i) {
    if (factory->SaveNamedObject(&driver_, OLWString(stores[i].name), *stores[i].object)) continue;
    // Restores only the stores before the failed one: if the third fails, the first and second are
    // written back. An entry with no earlier content is skipped and keeps what was just saved.
    for (size_t j = 0; j < i; ++j) {
      if (stores[j].before != nullptr) {
        // Best effort: the store that just failed says the printer data cannot be written.
        static_cast<void>(factory->SaveNamedObject(&driver_, OLWString(stores[j].name), *stores[j].before));
      }
    }
    return false;
  }
  return true;
}
