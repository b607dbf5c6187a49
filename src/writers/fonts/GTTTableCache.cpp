/*
 * Keeps whole font tables in fixed slots and saves or restores them with the cache. Put fills an
 * empty slot, Get lends its bytes out as a block, and MergeFrom moves slots between caches without
 * touching the bytes already held. StoredSize and SaveOwnPart must describe the same layout, which
 * RestoreOwnPart reads back in the same order.
 */
#include "writers/fonts/GTTTableCache.h"

#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/values/GDataBlock.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTTTableCache>, GTTTableCache::kClassId,
                                       "GTTTableCache");

constexpr int32_t kSlotPresent = 1;
constexpr int32_t kSlotEmpty = 0;
// Version, slot count and stored count.
constexpr uint32_t kTableCacheHeaderBytes = 4 + 1 + 4;

}  // namespace

GTTTableCache::GTTTableCache(const GTTTableCache& other) : Persistable(other), storedCount_(other.storedCount_) {
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    slots_[i].present = other.slots_[i].present;
    slots_[i].bytes = other.slots_[i].bytes.Copy();
  }
}

GTTTableCache::~GTTTableCache() = default;

uint32_t GTTTableCache::StoredSize() const {
  uint32_t size = MPersistentObject::StoredSize() + kTableCacheHeaderBytes;
  // The sum follows SaveOwnPart field by field, so both must change together: an empty cache adds
  // 9 + 26 * 4 = 113 bytes to the base part.
  for (const Slot& slot : slots_) size += slot.present ? 4 + slot.bytes.StoredSize() : 4;
  return size;
}

bool GTTTableCache::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != kClassId || !MPersistentObject::IsEquivalentTo(other)) return false;
  const auto& cache = static_cast<const GTTTableCache&>(*other);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const Slot& mine = slots_[i];
    const Slot& theirs = cache.slots_[i];
    // The states are compared too, because a present slot without bytes differs from an empty one;
    // storedCount_ takes no part.
    if (mine.present != theirs.present || !mine.bytes.HasSameBytesAs(theirs.bytes)) return false;
  }
  return true;
}

void GTTTableCache::Put(uint32_t index, std::unique_ptr<GDataBlock> block) {
  Slot& slot = slots_.at(index);
  ++storedCount_;
  if (slot.present) return;
  slot.bytes = GCachedBytes(block.get());
  slot.present = true;
}

std::unique_ptr<GDataBlock> GTTTableCache::Get(uint32_t index) const {
  const Slot& slot = slots_.at(index);
  if (!slot.present) return nullptr;
  // A non-null block of no bytes tells a table known to be missing from one not cached yet, which
  // gives null.
  if (slot.bytes.IsEmpty()) return std::make_unique<GDataBlock>(nullptr, 0, 1);
  return slot.bytes.View();
}

void GTTTableCache::MergeFrom(GTTTableCache& other) {
  if (&other == this) return;
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    Slot& mine = slots_[i];
    Slot& theirs = other.slots_[i];
    if (mine.present || !theirs.present) continue;
    // The exchange leaves the other slot empty and marked so. With slots 0 and 4 here and 4 and 5
    // there, slot 5 moves and the other cache keeps its slot 4.
    mine = std::exchange(theirs, Slot{});
  }
}

template <class Medium>
void GTTTableCache::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, static_cast<uint8_t>(kSlotCount));
  model::WriteField(medium, storedCount_);
  for (const Slot& slot : slots_) {
    model::WriteField(medium, slot.present ? kSlotPresent : kSlotEmpty);
    if (slot.present) slot.bytes.Save(medium);
  }
}

// Restores the stored slots (a slot whose state is not 1 stays empty) and changes nothing
// unless all of them arrived. More slots than a cache has is damaged data.
template <class Medium>
void GTTTableCache::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint8_t slotCount = 0;
  uint32_t storedCount = 0;
  if (!model::ReadField(medium, slotCount) || !model::ReadField(medium, storedCount)) return;
  if (slotCount > kSlotCount) {
    model::FailRestore(medium);
    return;
  }
  Slots slots;
  // Slots are stored without an index, so their order is the index; after a slot count of 20,
  // slots 20 to 25 stay empty.
  for (uint32_t i = 0; i < slotCount; ++i) {
    int32_t state = 0;
    if (!model::ReadField(medium, state)) return;
    if (state != kSlotPresent) continue;
    if (!slots[i].bytes.Restore(medium)) return;
    slots[i].present = true;
  }
  storedCount_ = storedCount;
  slots_ = std::move(slots);
}

template class PersistablePart<GTTTableCache, MPersistentObject>;
