#include "platform/files/FoldedNameHashes.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace plat {

FoldedNameHashes::Hash FoldedNameHashes::Of(std::u16string_view folded) {
  const uint64_t hash = std::hash<std::u16string_view>{}(folded);
  return static_cast<Hash>(hash ^ (hash >> 32));
}

void FoldedNameHashes::Add(Hash hash) {
  // At most three slots in four are used, so that a run ends soon and a free slot remains.
  if ((size_ + 1) * 4 > Capacity() * 3) Resize(std::max(kFewestSlots, Capacity() * 2));
  Place(Stored(hash));
  ++size_;
}

bool FoldedNameHashes::Remove(Hash hash) {
  if (size_ == 0) return false;
  const size_t slot = SlotOf(Stored(hash));
  if (slots_[slot] == kFree) return false;
  Vacate(slot);
  --size_;
  if (size_ == 0) {
    slots_ = {};
  } else if (Capacity() > kFewestSlots && size_ * 8 < Capacity()) {
    Resize(Capacity() / 2);
  }
  return true;
}

bool FoldedNameHashes::Contains(Hash hash) const {
  return size_ != 0 && slots_[SlotOf(Stored(hash))] != kFree;
}

size_t FoldedNameHashes::SlotOf(Hash hash) const {
  size_t slot = Home(hash);
  while (slots_[slot] != kFree && slots_[slot] != hash) slot = (slot + 1) & Mask();
  return slot;
}

void FoldedNameHashes::Place(Hash hash) {
  size_t slot = Home(hash);
  while (slots_[slot] != kFree) slot = (slot + 1) & Mask();
  slots_[slot] = hash;
}

void FoldedNameHashes::Vacate(size_t slot) {
  size_t hole = slot;
  for (size_t next = (hole + 1) & Mask(); slots_[next] != kFree; next = (next + 1) & Mask()) {
    // The entry may fill the hole unless its home lies after the hole, up to where it is.
    const size_t fromHome = (next - Home(slots_[next])) & Mask();
    const size_t fromHole = (next - hole) & Mask();
    if (fromHome >= fromHole) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = kFree;
}

void FoldedNameHashes::Resize(size_t slots) {
  std::vector<Hash> old = std::exchange(slots_, std::vector<Hash>(slots, kFree));
  for (const Hash hash : old) {
    if (hash != kFree) Place(hash);
  }
}

}  // namespace plat
