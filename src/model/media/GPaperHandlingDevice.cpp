/*
 * Describes a paper handling device through its flags, its detection values and a table of
 * numbered configurations, one of which may be selected. The table consists of buckets: Insert and
 * FindEntry go to the bucket of a number, and ForEachEntry sets the order in which entries are
 * measured, saved and listed. The entry count is kept beside the table and must follow each
 * insertion and removal, because the saved record states it ahead of the entries. A selection of 0
 * stands for none. Plain copies share the configuration objects, while DeepCopy gives the new
 * device its own.
 */
#include "model/media/GPaperHandlingDevice.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/MNullIterator.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPaperHandlingDevice>,
                                       GPaperHandlingDevice::kClassId, "GPaperHandlingDevice");

// Version, name length, three flags, selection and entry count.
constexpr uint32_t kLeadingBytes = 5 * model::kWordBytes + 2 + model::kWordBytes;
// The two detection values.
constexpr uint32_t kDetectionBytes = 2 * model::kWordBytes;
constexpr uint32_t kNumberBytes = 2;

// An entry may hold no configuration; it then counts as size 0.
int32_t SizeOf(const GCountedPtr& configuration) { return configuration.IsEmpty() ? 0 : configuration->Count(); }

}  // namespace

// The display string is a member that lives and dies with the device, so it is marked as embedded.
GPaperHandlingDevice::GPaperHandlingDevice() { displayString_.MarkEmbedded(); }

// A device that is not optional is taken as installed whatever the caller passes: optional 0 with
// installed 0 stores installed 1. SetOptional applies the same rule.
GPaperHandlingDevice::GPaperHandlingDevice(const OLCString& name, int32_t deviceType, int32_t optional,
                                           int32_t installed, int32_t detectionMethod,
                                           int32_t detectionSelectsConfiguration, const int32_t& id)
    : Persistable(id),
      name_(name),
      deviceType_(deviceType),
      optional_(optional),
      installed_(optional == 0 ? 1 : installed),
      detectionMethod_(detectionMethod),
      detectionSelectsConfiguration_(detectionSelectsConfiguration) {
  displayString_.MarkEmbedded();
}

GPaperHandlingDevice::GPaperHandlingDevice(uint16_t displayStringId, const OLCString& name, int32_t deviceType,
                                           int32_t optional, int32_t installed, int32_t detectionMethod,
                                           int32_t detectionSelectsConfiguration, const char* displayText,
                                           const char* moduleName, const int32_t& id)
    : GPaperHandlingDevice(name, deviceType, optional, installed, detectionMethod, detectionSelectsConfiguration, id) {
  displayString_ = GDisplayString(displayStringId, displayText, moduleName);
}

// Copying the table copies its counted pointers, so both devices refer to the same configuration
// objects. A change made inside one of those objects is seen through either device.
GPaperHandlingDevice::GPaperHandlingDevice(const GPaperHandlingDevice& other)
    : Persistable(other),
      name_(other.name_),
      deviceType_(other.deviceType_),
      optional_(other.optional_),
      installed_(other.installed_),
      selected_(other.selected_),
      table_(other.table_),
      entryCount_(other.entryCount_),
      detectionMethod_(other.detectionMethod_),
      detectionSelectsConfiguration_(other.detectionSelectsConfiguration_),
      displayString_(other.displayString_) {
  displayString_.MarkEmbedded();
}

GPaperHandlingDevice::~GPaperHandlingDevice() = default;

MPersistentObject* GPaperHandlingDevice::DeepCopy() const {
  auto* copy = new GPaperHandlingDevice(*this);
  // Maps each original configuration to its clone, so that sharing inside the table survives: if
  // numbers 1 and 2 hold the same object, it is cloned once and both entries of the copy get that
  // clone. The keys stay valid while entries are reset, since this device still holds the
  // originals.
  std::unordered_map<const MPersistentObject*, MPersistentObject*> copies;
  for (std::vector<Entry>& bucket : copy->table_) {
    for (Entry& entry : bucket) {
      MPersistentObject* shared = entry.configuration.Target();
      if (shared == nullptr) continue;
      auto [found, isNew] = copies.try_emplace(shared, nullptr);
      if (isNew) found->second = shared->DeepCopy();
      entry.configuration.Reset(found->second);
    }
  }
  return copy;
}

template <class Visit>
void GPaperHandlingDevice::ForEachEntry(Visit visit) const {
  // The order is by bucket and, within a bucket, by insertion, so configuration numbers need not
  // come out ascending.
  for (const std::vector<Entry>& bucket : table_) {
    for (const Entry& entry : bucket) visit(entry);
  }
}

uint32_t GPaperHandlingDevice::StoredSize() const {
  OLSaveTableScope table;
  uint32_t size = GAttribute::StoredSize() + kLeadingBytes + name_.Length();
  // Each entry costs its two-byte number and whatever its configuration takes as a reference; this
  // has to match the pair written per entry in SaveOwnPart.
  ForEachEntry([&](const Entry& entry) { size += kNumberBytes + model::ReferenceSize(entry.configuration.Target()); });
  return size + kDetectionBytes + model::ReferenceSize(&displayString_);
}

template <class Medium>
void GPaperHandlingDevice::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, name_);
  model::WriteField(medium, deviceType_);
  model::WriteField(medium, optional_);
  model::WriteField(medium, installed_);
  model::WriteField(medium, selected_);
  // The reader takes exactly this many pairs, so a count that differs from the entries in the
  // table would shift every field behind them.
  model::WriteField(medium, entryCount_);
  ForEachEntry([&](const Entry& entry) {
    model::WriteField(medium, entry.number);
    model::WriteObject(medium, entry.configuration.Target());
  });
  model::WriteField(medium, detectionMethod_);
  model::WriteField(medium, detectionSelectsConfiguration_);
  model::WriteObject(medium, &displayString_);
}

// The stored count is believed only as far as entries follow it: entries are read one
// by one into a table of their own. A number read twice keeps the later configuration.
template <class Medium>
bool GPaperHandlingDevice::RestoreTable(Medium& medium, Table& table, uint32_t& entryCount) {
  uint32_t storedCount = 0;
  if (!model::ReadField(medium, storedCount)) return false;
  for (uint32_t i = 0; i < storedCount; ++i) {
    uint16_t number = 0;
    GCountedPtr configuration;
    if (!model::ReadField(medium, number) ||
        !model::RestoreHeldChild<GAttributeComposite>(medium, configuration, true)) {
      return false;
    }
    // Insert answers false for a number already there, so only distinct numbers are counted: 1, 2,
    // 1 leaves a count of 2.
    if (Insert(table, number, configuration.Target())) ++entryCount;
  }
  return true;
}

// A record of a later version is left unread. Records before version 2 carry no
// detection values and no display string: the device is then recognised by a report
// that contains its name, taking its configuration from the report when it has more
// than one. The device changes only when the whole record arrived.
template <class Medium>
void GPaperHandlingDevice::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  if (!model::ReadVersionWord(medium, version) || version > kVersion) return;
  OLCString name;
  int32_t deviceType = 0;
  int32_t optional = 0;
  int32_t installed = 0;
  uint16_t selected = 0;
  Table table;
  uint32_t entryCount = 0;
  if (!model::ReadField(medium, name) || !model::ReadField(medium, deviceType) || !model::ReadField(medium, optional) ||
      !model::ReadField(medium, installed) || !model::ReadField(medium, selected) ||
      !RestoreTable(medium, table, entryCount)) {
    return;
  }
  // These values stand for older records: one with three configurations gets the flag 1, one with
  // a single configuration gets 0. A current record overwrites both.
  int32_t detectionMethod = kReportContainsName;
  int32_t detectionSelectsConfiguration = entryCount > 1 ? 1 : 0;
  // The display string is restored straight into the member and not into a local, so it comes
  // last, once both detection values have arrived.
  if (version == kVersion &&
      (!model::ReadField(medium, detectionMethod) || !model::ReadField(medium, detectionSelectsConfiguration) ||
       !model::RestoreObjectInto(medium, &displayString_))) {
    return;
  }
  name_ = name;
  deviceType_ = deviceType;
  optional_ = optional;
  installed_ = installed;
  selected_ = selected;
  // After the swap the local table holds the former entries and releases them on return.
  table_.swap(table);
  entryCount_ = entryCount;
  detectionMethod_ = detectionMethod;
  detectionSelectsConfiguration_ = detectionSelectsConfiguration;
}

bool GPaperHandlingDevice::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* device = dynamic_cast<const GPaperHandlingDevice*>(other);
  // Of the table only the selection and the entry count are compared, not the numbers or the
  // configurations behind them.
  return device != nullptr && device->name_ == name_ && device->deviceType_ == deviceType_ &&
         device->optional_ == optional_ && device->installed_ == installed_ && device->selected_ == selected_ &&
         device->detectionMethod_ == detectionMethod_ &&
         device->detectionSelectsConfiguration_ == detectionSelectsConfiguration_ &&
         displayString_.IsEquivalentTo(&device->displayString_) && device->entryCount_ == entryCount_;
}

MCountedPtrIterator* GPaperHandlingDevice::NewIterator() {
  // The iterator runs over the children of the selected configuration. With no selection, or an
  // entry without a configuration, the caller still gets an iterator object, one that has nothing
  // to visit.
  GAttributeComposite* selected = FindConfiguration(selected_);
  return selected == nullptr ? new MNullIterator() : selected->NewIterator();
}

uint16_t GPaperHandlingDevice::ApplyTo(GPeripheral*) { return 1; }

bool GPaperHandlingDevice::Insert(Table& table, uint16_t number, MPersistentObject* configuration) {
  std::vector<Entry>& bucket = BucketOf(table, number);
  auto same = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& entry) { return entry.number == number; });
  // Taken before the erase, which invalidates the iterator. A replaced entry goes to the end of
  // its bucket, so replacing can change the order of visiting.
  const bool isNew = same == bucket.end();
  if (!isNew) bucket.erase(same);
  bucket.push_back(Entry{number, GCountedPtr(configuration)});
  return isNew;
}

const GPaperHandlingDevice::Entry* GPaperHandlingDevice::FindEntry(uint16_t number) const {
  // This must pick the same bucket as BucketOf, or entries that were inserted would not be found.
  // The pointer returned leads into the bucket and holds only until the bucket changes.
  const std::vector<Entry>& bucket = table_[number % kBucketCount];
  auto found = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& entry) { return entry.number == number; });
  return found == bucket.end() ? nullptr : &*found;
}

void GPaperHandlingDevice::AddConfiguration(uint16_t number, GAttributeComposite* configuration) {
  if (Insert(table_, number, configuration)) ++entryCount_;
  // The first configuration added to a device without a selection becomes the selected one: adding
  // 3 and then 5 leaves 3 selected.
  if (selected_ == 0) selected_ = number;
}

MPersistentObject* GPaperHandlingDevice::RemoveConfiguration(uint16_t number) {
  std::vector<Entry>& bucket = BucketOf(table_, number);
  auto found = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& entry) { return entry.number == number; });
  if (found == bucket.end()) return nullptr;
  // The object is taken out before the entry is destroyed, so that it can be handed to the caller.
  // Null comes back both for an unknown number and for an entry that held no configuration.
  MPersistentObject* removed = found->configuration.Exchange(nullptr);
  bucket.erase(found);
  --entryCount_;
  // Runs after the erase, so the removed entry cannot be chosen again.
  if (selected_ == number) SelectFirstPresent();
  return removed;
}

// Picks the first entry in bucket order that holds a configuration, which need not be the lowest
// number; without one the selection stays 0.
void GPaperHandlingDevice::SelectFirstPresent() {
  selected_ = 0;
  for (const std::vector<Entry>& bucket : table_) {
    for (const Entry& entry : bucket) {
      if (!entry.configuration.IsEmpty()) {
        selected_ = entry.number;
        return;
      }
    }
  }
}

bool GPaperHandlingDevice::SelectConfiguration(uint16_t number) {
  // An entry is enough, even one without a configuration; selecting it gives a size of 0 and an
  // empty iteration. A refused number leaves the selection as it was.
  if (!HasConfiguration(number)) return false;
  selected_ = number;
  return true;
}

bool GPaperHandlingDevice::HasConfiguration(uint16_t number) const { return FindEntry(number) != nullptr; }

GAttributeComposite* GPaperHandlingDevice::FindConfiguration(uint16_t number) const {
  const Entry* entry = FindEntry(number);
  // The cast relies on the table being filled with composites only: AddConfiguration accepts no
  // other type, and RestoreTable asks for that type when reading.
  return entry == nullptr ? nullptr : static_cast<GAttributeComposite*>(entry->configuration.Target());
}

void GPaperHandlingDevice::ListConfigurationNumbers(std::vector<uint16_t>& numbers) const {
  // Whatever the caller's vector held is dropped, so the result is this device's numbers alone.
  numbers.clear();
  ForEachEntry([&](const Entry& entry) { numbers.push_back(entry.number); });
}

int32_t GPaperHandlingDevice::SelectedConfigurationSize() const {
  const Entry* entry = FindEntry(selected_);
  // A result of 0 can mean no selected entry, no configuration in it or a configuration without
  // children.
  return entry == nullptr ? 0 : SizeOf(entry->configuration);
}

int32_t GPaperHandlingDevice::MinConfigurationSize() const {
  int32_t smallest = 0;
  ForEachEntry([&](const Entry& entry) {
    const int32_t size = SizeOf(entry.configuration);
    // Zero serves as "nothing found yet", so empty configurations are left out: sizes 0, 3 and 2
    // give 2. If all are empty the answer is 0.
    if (size != 0 && (smallest == 0 || size < smallest)) smallest = size;
  });
  return smallest;
}

int32_t GPaperHandlingDevice::MaxConfigurationSize() const {
  int32_t largest = 0;
  ForEachEntry([&](const Entry& entry) { largest = std::max(largest, SizeOf(entry.configuration)); });
  return largest;
}

void GPaperHandlingDevice::SetOptional(int32_t optional) {
  optional_ = optional;
  // Making a device optional leaves its installed state as it is; only the value 0 forces it to 1.
  if (optional == 0) installed_ = 1;
}

bool GPaperHandlingDevice::SetInstalled(int32_t installed) {
  // Only the exact value 1 allows a change; with any other value the call is refused and the state
  // kept.
  if (optional_ != 1) return false;
  installed_ = installed;
  return true;
}

// Returns the previous method, so a caller can put it back later.
int32_t GPaperHandlingDevice::SetDetectionMethod(int32_t method) { return std::exchange(detectionMethod_, method); }

int32_t GPaperHandlingDevice::SetDetectionSelectsConfiguration(int32_t flag) {
  return std::exchange(detectionSelectsConfiguration_, flag);
}

// The header declares this instantiation extern, and the bodies of the save and restore templates
// are visible only here, so it has to stand after them.
template class PersistablePart<GPaperHandlingDevice, GAttribute>;
