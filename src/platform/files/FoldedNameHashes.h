#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plat {

// The 32-bit hashes of a folder's case-folded entry names, in one flat open-addressing
// table (linear probing, a power-of-two number of slots, at most three in four used), so
// that a folder of many entries costs a few bytes an entry and no heap block per entry.
// A hash says only that a name may be there: two names may share one, and a
// case-sensitive host may hold several spellings of one folded name, so a hash may be
// held more than once and the names themselves are compared elsewhere. Removal moves the
// entries after the freed slot back instead of leaving a mark, so that steady making and
// removing of files never fills the table.
class FoldedNameHashes {
 public:
  using Hash = uint32_t;

  // The hash of a name already folded.
  static Hash Of(std::u16string_view folded);

  // Enters `hash` once more, even when it is held already.
  void Add(Hash hash);
  // Takes one of the entries of `hash` out; false when none is held.
  bool Remove(Hash hash);
  [[nodiscard]] bool Contains(Hash hash) const;

  size_t Size() const { return size_; }
  // Slots, free ones included: what the table costs is four bytes each.
  size_t Capacity() const { return slots_.size(); }

 private:
  static constexpr Hash kFree = 0;
  static constexpr size_t kFewestSlots = 16;

  // The hash as a slot holds it: the mark of a free slot is held as another value.
  static Hash Stored(Hash hash) { return hash == kFree ? 1 : hash; }

  size_t Mask() const { return slots_.size() - 1; }
  size_t Home(Hash hash) const { return hash & Mask(); }
  // The slot holding `hash`, or the free slot ending its run.
  size_t SlotOf(Hash hash) const;
  void Place(Hash hash);
  // Frees `slot` and moves back every entry of the run after it that may move there.
  void Vacate(size_t slot);
  void Resize(size_t slots);

  std::vector<Hash> slots_;
  size_t size_ = 0;
};

}  // namespace plat
