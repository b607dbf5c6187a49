#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Numbers by address, for the objects of one save or restore: open addressing with
// linear probing over a power-of-two array kept at most three quarters full, so that a
// lookup touches one or two neighbouring entries and adding an object allocates nothing
// but the occasional doubling. An entry counts only while it carries the index's current
// generation, so that Clear forgets every address at once, whatever the table's size: a
// thread's save table is cleared for every record it saves, also after it grew for a
// large graph.
class OLAddressIndex {
 public:
  OLAddressIndex();

  // The number stored for the address; when there is none, stores `number` for it and
  // answers true. Inline: every object of a save or restore comes here at least once.
  [[nodiscard]] bool FindOrAdd(const void* address, int32_t number, int32_t& stored) {
    const auto key = reinterpret_cast<uintptr_t>(address);
    Entry& entry = entries_[SlotOf(key)];
    if (IsLive(entry)) {
      stored = entry.number;
      return false;
    }
    entry = {key, number, generation_};
    stored = number;
    if (++count_ * 4 > entries_.size() * 3) Grow();
    return true;
  }
  // Stores the number for the address, replacing the one it had.
  void Set(const void* address, int32_t number);
  // False when the address has no number.
  bool Find(const void* address, int32_t& stored) const;
  bool Contains(const void* address) const;
  // Forgets the address; false when it had no number.
  bool Erase(const void* address);
  // Forgets every address. A table grown very large is given back.
  void Clear();
  size_t Count() const { return count_; }

 private:
  struct Entry {
    uintptr_t address;
    int32_t number;
    // The entry is in use while this equals the index's generation; 0 never does.
    uint32_t generation;
  };

  // 2^64 divided by the golden ratio: multiplying by it spreads aligned addresses over
  // the high bits, which pick the home entry.
  static constexpr uint64_t kSpread = 0x9E3779B97F4A7C15u;

  bool IsLive(const Entry& entry) const { return entry.generation == generation_; }
  size_t HomeOf(uintptr_t address) const {
    return static_cast<size_t>((static_cast<uint64_t>(address) * kSpread) >> (64 - bits_));
  }
  // The live entry holding the address, or the free entry where it would go.
  size_t SlotOf(uintptr_t address) const {
    const size_t mask = entries_.size() - 1;
    size_t slot = HomeOf(address);
    while (IsLive(entries_[slot]) && entries_[slot].address != address) slot = (slot + 1) & mask;
    return slot;
  }
  void Grow();
  void Reset(unsigned bits);

  std::vector<Entry> entries_;
  size_t count_ = 0;
  // log2 of the entry count.
  unsigned bits_;
  uint32_t generation_ = 1;
};
