#include "model/attributes/GShortListAttribute.h"

#include "model/core/FieldPersistence.h"

namespace {

// Version, key, value, item count.
constexpr uint32_t kOwnPartBytes = 12;
constexpr uint32_t kItemBytes = 2;

}  // namespace

uint32_t GShortListAttribute::StoredSize() const {
  return GAttribute::StoredSize() + kOwnPartBytes + kItemBytes * static_cast<uint32_t>(items_.size());
}

template <class Medium>
void GShortListAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, key_);
  model::WriteField(medium, value_);
  model::WriteField(medium, static_cast<uint32_t>(items_.size()));
  for (int16_t item : items_) model::WriteField(medium, item);
}

// A later version keeps only the key and the value. The items are read one by one, so a
// stored count is believed only as far as items follow it, and replace the list only
// when all arrived.
template <class Medium>
void GShortListAttribute::RestoreOwnPart(Medium& medium) {
  uint32_t version = 0;
  int16_t key = 0;
  int16_t value = 0;
  if (!(model::ReadVersionWord(medium, version) && model::ReadField(medium, key) && model::ReadField(medium, value))) return;
  key_ = key;
  value_ = value;
  uint32_t count = 0;
  if (version > kVersion || !model::ReadField(medium, count)) return;
  std::vector<int16_t> items;
  for (uint32_t i = 0; i < count; ++i) {
    int16_t item = 0;
    if (!model::ReadField(medium, item)) return;
    items.push_back(item);
  }
  items_ = std::move(items);
}

// Keeps its own forwarders: it has no class id of its own, so it adds no level to
// IsDerivedFrom, which the template always does.
void GShortListAttribute::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GShortListAttribute::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GShortListAttribute::RestoreFromStream(OLInStream& stream) {
  GAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GShortListAttribute::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GShortListAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* list = dynamic_cast<const GShortListAttribute*>(other);
  return list != nullptr && list->key_ == key_ && list->items_ == items_;
}

uint16_t GShortListAttribute::ApplyTo(GPeripheral*) { return 1; }

int16_t GShortListAttribute::ItemAt(int16_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) return kNoItem;
  return items_[static_cast<size_t>(index)];
}
