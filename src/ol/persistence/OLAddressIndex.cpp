#include "ol/persistence/OLAddressIndex.h"

#include <algorithm>
#include <utility>

namespace {

// Most saves and restores are of one record's few objects: a table of eight entries
// holds them, and larger graphs double it.
constexpr unsigned kInitialBits = 3;
// The largest table that Clear keeps (64 KB): a larger one is given back rather than
// held by the thread for the saves and restores of few objects that follow.
constexpr unsigned kKeptBits = 12;

uintptr_t KeyOf(const void* address) { return reinterpret_cast<uintptr_t>(address); }

}  // namespace

OLAddressIndex::OLAddressIndex() : entries_(size_t{1} << kInitialBits), bits_(kInitialBits) {}

void OLAddressIndex::Set(const void* address, int32_t number) {
  int32_t stored = 0;
  if (!FindOrAdd(address, number, stored)) entries_[SlotOf(KeyOf(address))].number = number;
}

bool OLAddressIndex::Find(const void* address, int32_t& stored) const {
  const Entry& entry = entries_[SlotOf(KeyOf(address))];
  if (!IsLive(entry)) return false;
  stored = entry.number;
  return true;
}

bool OLAddressIndex::Contains(const void* address) const { return IsLive(entries_[SlotOf(KeyOf(address))]); }

// Closes the gap by moving back every later entry of the run that may stand there: one
// whose home is not between the gap and where it stands.
bool OLAddressIndex::Erase(const void* address) {
  size_t hole = SlotOf(KeyOf(address));
  if (!IsLive(entries_[hole])) return false;
  const size_t mask = entries_.size() - 1;
  for (size_t next = (hole + 1) & mask; IsLive(entries_[next]); next = (next + 1) & mask) {
    const size_t home = HomeOf(entries_[next].address);
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      entries_[hole] = entries_[next];
      hole = next;
    }
  }
  entries_[hole] = {0, 0, 0};
  --count_;
  return true;
}

void OLAddressIndex::Clear() {
  if (bits_ > kKeptBits) return Reset(kInitialBits);
  count_ = 0;
  // After 2^32 - 1 clears an old entry could carry the new generation again.
  if (++generation_ == 0) Reset(bits_);
}

void OLAddressIndex::Grow() {
  std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(entries_.size() * 2));
  ++bits_;
  for (const Entry& entry : old) {
    if (IsLive(entry)) entries_[SlotOf(entry.address)] = entry;
  }
}

void OLAddressIndex::Reset(unsigned bits) {
  entries_ = std::vector<Entry>(size_t{1} << bits);
  bits_ = bits;
  count_ = 0;
  generation_ = 1;
}
