/*
 * Persists and compares an attribute made of a key, a value and a list of 16-bit items. The save
 * and restore methods handle the base part, then pass a writer or reader for their medium to one
 * shared template, so the field order is stated once for writing and once for reading.
 */
#include "model/GShortListAttribute.h"

#include "model/FieldIO.h"

namespace {

// Version, key, value, item count.
constexpr uint32_t kOwnPartBytes = 12;
constexpr uint32_t kItemBytes = 2;

}  // namespace

uint32_t GShortListAttribute::StoredSize() const {
  // With three items the own part is 12 + 2 * 3 = 18 bytes: 4 for the version, 2 each for key and
  // value, 4 for the count, then the items.
  return GAttribute::StoredSize() + kOwnPartBytes + kItemBytes * static_cast<uint32_t>(items_.size());
}

template <class Writer>
void GShortListAttribute::SaveOwnPart(Writer writer) const {
  // RestoreOwnPart reads in this same order; the count must come before the items because it ends
  // the reading loop.
  writer.Version(kVersion);
  writer.Value(key_);
  writer.Value(value_);
  writer.Value(static_cast<uint32_t>(items_.size()));
  for (int16_t item : items_) writer.Value(item);
}

// A later version keeps only the key and the value. The items are read one by one, so a
// stored count is believed only as far as items follow it, and replace the list only
// when all arrived.
template <class Reader>
void GShortListAttribute::RestoreOwnPart(Reader reader) {
  uint32_t version = 0;
  int16_t key = 0;
  int16_t value = 0;
  // Key and value change together, and only when the version and both of them arrived.
  if (!(reader.Version(version) && reader.Value(key) && reader.Value(value))) return;
  key_ = key;
  value_ = value;
  uint32_t count = 0;
  if (version > kVersion || !reader.Value(count)) return;
  std::vector<int16_t> items;
  for (uint32_t i = 0; i < count; ++i) {
    int16_t item = 0;
    // Leaving here keeps the old list, although the key and value have already been replaced.
    if (!reader.Value(item)) return;
    items.push_back(item);
  }
  items_ = std::move(items);
}

void GShortListAttribute::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  SaveOwnPart(model::FieldWriterFor(stream));
}

void GShortListAttribute::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  SaveOwnPart(model::FieldWriterFor(file));
}

void GShortListAttribute::RestoreFromStream(OLInStream& stream) {
  GAttribute::RestoreFromStream(stream);
  RestoreOwnPart(model::FieldReaderFor(stream));
}

void GShortListAttribute::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  RestoreOwnPart(model::FieldReaderFor(file));
}

bool GShortListAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* list = dynamic_cast<const GShortListAttribute*>(other);
  return list != nullptr && list->key_ == key_ && list->items_ == items_;
}

uint16_t GShortListAttribute::ApplyTo(GPeripheral*) { return 1; }

int16_t GShortListAttribute::ItemAt(int16_t index) const {
  // With three items, indexes 0 to 2 answer an item, while -1 and 3 answer kNoItem.
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) return kNoItem;
  return items_[static_cast<size_t>(index)];
}
