/*
 * Maps addresses to numbers in an open-addressing hash table with linear probing. Address 0 marks
 * a free slot, so a null address must not be used as a key.
 */
#include "ol/OLAddressIndex.h"

#include <utility>

namespace {

constexpr unsigned kInitialBits = 6;
// 2^64 divided by the golden ratio: multiplying by it spreads aligned addresses over the
// high bits, which pick the slot.
constexpr uint64_t kSpread = 0x9E3779B97F4A7C15u;

}  // namespace

OLAddressIndex::OLAddressIndex() : entries_(size_t{1} << kInitialBits), bits_(kInitialBits) {}

size_t OLAddressIndex::SlotOf(uintptr_t address) const {
  // Keeps the top bits_ bits of the product, so the slot stays below the table size: 6 bits give 0
  // to 63.
  return static_cast<size_t>((static_cast<uint64_t>(address) * kSpread) >> (64 - bits_));
}

bool OLAddressIndex::FindOrAdd(const void* address, int32_t number, int32_t& stored) {
  const auto key = reinterpret_cast<uintptr_t>(address);
  const size_t mask = entries_.size() - 1;
  for (size_t slot = SlotOf(key);; slot = (slot + 1) & mask) {
    Entry& entry = entries_[slot];
    if (entry.address == key) {
      stored = entry.number;
      return false;
    }
    if (entry.address == 0) {
      entry = {key, number};
      stored = number;
      // The table stays at most three quarters full, so probing meets a free slot. With 64 slots
      // the 49th entry makes it grow, as 196 > 192.
      if (++count_ * 4 > entries_.size() * 3) Grow();
      return true;
    }
  }
}

void OLAddressIndex::Grow() {
  std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(entries_.size() * 2));
  // Must follow the doubling, before SlotOf is used again.
  ++bits_;
  const size_t mask = entries_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.address == 0) continue;
    size_t slot = SlotOf(entry.address);
    while (entries_[slot].address != 0) slot = (slot + 1) & mask;
    entries_[slot] = entry;
  }
}
