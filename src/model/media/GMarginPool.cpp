/*
 * Keeps margin records in a vector and moves them to and from a storage medium as a version word,
 * a count and sixteen 32-bit values per record. StoredSize has to add up to what SaveOwnPart
 * writes, and RestoreOwnPart has to read in the same order, so the three change together. Append
 * hands out the index by which RecordAt later finds the record.
 */
#include "model/media/GMarginPool.h"

#include <new>

#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GMarginPool>, GMarginPool::kClassId,
                                       "GMarginPool");

// Version and record count.
constexpr uint32_t kOwnPartBytes = 8;

}  // namespace

GMarginPool::GMarginPool() : Persistable(attr::kMediaMargins) {}

uint32_t GMarginPool::StoredSize() const {
  // Two records add 8 + 64 * 2 = 136 bytes to the base part.
  return MPersistentObject::StoredSize() + kOwnPartBytes + MarginRecord::kStoredBytes * RecordCount();
}

template <class Medium>
void GMarginPool::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, RecordCount());
  for (const MarginRecord& record : records_) {
    for (uint32_t value : record.values) model::WriteField(medium, value);
  }
}

// Records are read one by one, so a stored count is believed only as far as records
// follow it; the pool takes them when all arrived.
template <class Medium>
void GMarginPool::RestoreOwnPart(Medium& medium) {
  records_.clear();  // a failed restore leaves no records behind
  uint32_t version = 0;
  uint32_t count = 0;
  if (!model::ReadVersionWord(medium, version) || version != kVersion || !model::ReadField(medium, count)) return;
  std::vector<MarginRecord> records;
  for (uint32_t i = 0; i < count; ++i) {
    MarginRecord record;
    for (uint32_t& value : record.values) {
      if (!model::ReadField(medium, value)) return;
    }
    records.push_back(record);
  }
  records_ = std::move(records);
}

int32_t GMarginPool::Append(const MarginRecord* record) {
  if (record == nullptr) return -1;
  try {
    records_.push_back(*record);
  } catch (const std::bad_alloc&) {
    // A push_back that fails for want of memory leaves the vector as it was, so indexes given out
    // earlier still hold.
    return -1;
  }
  return static_cast<int32_t>(records_.size() - 1);
}

const MarginRecord* GMarginPool::RecordAt(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= RecordCount()) return nullptr;
  // The pointer leads into the vector's own storage; a later Append may move the records and leave
  // it dangling.
  return &records_[static_cast<size_t>(index)];
}

template class PersistablePart<GMarginPool, MPersistentObject>;
