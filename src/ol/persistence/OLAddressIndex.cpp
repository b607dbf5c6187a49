#include "ol/persistence/OLAddressIndex.h"

#include <algorithm>
#include <utility>

namespace {

// Most saves and restores are of one record's few objects: a table of eight entries,
// made anew for each of them, costs little to clear, and larger graphs double it.
constexpr unsigned kInitialBits = 3;
// 2^64 divided by the golden ratio: multiplying by it spreads aligned addresses over the
// high bits, which pick the home entry.
constexpr uint64_t kSpread = 0x9E3779B97F4A7C15u;

uintptr_t KeyOf(const void* address) { return reinterpret_cast<uintptr_t>(address); }

}  // namespace

OLAddressIndex::OLAddressIndex() : entries_(size_t{1} << kInitialBits), bits_(kInitialBits) {}

size_t OLAddressIndex::HomeOf(uintptr_t address) const {
  return static_cast<size_t>((static_cast<uint64_t>(address) * kSpread) >> (64 - bits_));
}

size_t OLAddressIndex::SlotOf(uintptr_t address) const {
  const size_t mask = entries_.size() - 1;
  size_t slot = HomeOf(address);
  while (entries_[slot].address != address && entries_[slot].address != 0) slot = (slot + 1) & mask;
  return slot;
}

bool OLAddressIndex::FindOrAdd(const void* address, int32_t number, int32_t& stored) {
  Entry& entry = entries_[SlotOf(KeyOf(address))];
  if (entry.address != 0) {
    stored = entry.number;
    return false;
  }
  entry = {KeyOf(address), number};
  stored = number;
  if (++count_ * 4 > entries_.size() * 3) Grow();
  return true;
}

void OLAddressIndex::Set(const void* address, int32_t number) {
  int32_t stored = 0;
  if (!FindOrAdd(address, number, stored)) entries_[SlotOf(KeyOf(address))].number = number;
}

bool OLAddressIndex::Find(const void* address, int32_t& stored) const {
  const Entry& entry = entries_[SlotOf(KeyOf(address))];
  if (entry.address == 0) return false;
  stored = entry.number;
  return true;
}

bool OLAddressIndex::Contains(const void* address) const {
  return entries_[SlotOf(KeyOf(address))].address != 0;
}

// Closes the gap by moving back every later entry of the run that may stand there: one
// whose home is not between the gap and where it stands.
bool OLAddressIndex::Erase(const void* address) {
  size_t hole = SlotOf(KeyOf(address));
  if (entries_[hole].address == 0) return false;
  const size_t mask = entries_.size() - 1;
  for (size_t next = (hole + 1) & mask; entries_[next].address != 0; next = (next + 1) & mask) {
    const size_t home = HomeOf(entries_[next].address);
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      entries_[hole] = entries_[next];
      hole = next;
    }
  }
  entries_[hole] = {0, 0};
  --count_;
  return true;
}

void OLAddressIndex::Clear() {
  if (count_ == 0) return;
  if (bits_ == kInitialBits) {
    std::fill(entries_.begin(), entries_.end(), Entry{0, 0});
  } else {
    entries_ = std::vector<Entry>(size_t{1} << kInitialBits);
    bits_ = kInitialBits;
  }
  count_ = 0;
}

void OLAddressIndex::Grow() {
  std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(entries_.size() * 2));
  ++bits_;
  for (const Entry& entry : old) {
    if (entry.address != 0) entries_[SlotOf(entry.address)] = entry;
  }
}
