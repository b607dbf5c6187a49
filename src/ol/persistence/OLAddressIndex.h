#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Numbers by address, for the objects of one save or restore: open addressing with
// linear probing over a power-of-two array kept at most three quarters full, so that a
// lookup touches one or two neighbouring entries and adding an object allocates nothing
// but the occasional doubling. The null address is never a key.
class OLAddressIndex {
 public:
  OLAddressIndex();

  // The number stored for the address; when there is none, stores `number` for it and
  // answers true.
  [[nodiscard]] bool FindOrAdd(const void* address, int32_t number, int32_t& stored);
  // Stores the number for the address, replacing the one it had.
  void Set(const void* address, int32_t number);
  // False when the address has no number.
  bool Find(const void* address, int32_t& stored) const;
  bool Contains(const void* address) const;
  // Forgets the address; false when it had no number.
  bool Erase(const void* address);
  size_t Count() const { return count_; }
  // Forgets every address; an index grown past its first size starts small again.
  void Clear();

 private:
  struct Entry {
    uintptr_t address;
    int32_t number;
  };

  size_t HomeOf(uintptr_t address) const;
  // The entry holding the address, or the empty entry where it would go.
  size_t SlotOf(uintptr_t address) const;
  void Grow();

  std::vector<Entry> entries_;
  size_t count_ = 0;
  // log2 of the entry count.
  unsigned bits_;
};
