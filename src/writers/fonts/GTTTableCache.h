#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "model/values/GDataBlock.h"
#include "writers/fonts/GCachedBytes.h"


// The whole TrueType tables a font-file record has read, one slot per table index (0-25).
// A present slot holds the table's bytes, or no bytes to remember that the font has no such
// table. Nothing is ever evicted: bytes stay until the cache is deleted or a merge moves
// them into another cache, so the views handed out stay valid as long as that cache lives.
// A copy duplicates the bytes.
//
// Stored after the persistent object's part: version (unsigned 32-bit, 1), slot count
// (unsigned 8-bit, 26), stored count (unsigned 32-bit), then per slot its state (signed
// 32-bit, 1 present, 0 empty) and, for a present slot, its size and bytes.
class GTTTableCache : public Persistable<GTTTableCache, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 872;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kSlotCount = 26;

  GTTTableCache() = default;
  GTTTableCache(const GTTTableCache& other);
  GTTTableCache& operator=(const GTTTableCache&) = delete;
  ~GTTTableCache() override;

  uint32_t StoredSize() const override;
  // Equal persistent-object parts and, slot by slot, equal states, sizes and bytes.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Stores the block's bytes (none for an empty block) in an empty slot and counts the put.
  // A slot that is present already keeps its bytes, so that views of them stay valid; the
  // put is counted all the same. The index must be below kSlotCount.
  void Put(uint32_t index, std::unique_ptr<GDataBlock> block);
  // Null for an empty slot; a block lending the cached bytes, or an owning empty block for
  // a table the font does not have.
  [[nodiscard]] std::unique_ptr<GDataBlock> Get(uint32_t index) const;
  bool IsPresent(uint32_t index) const { return slots_.at(index).present; }
  // Every put ever made, also those into a present slot.
  uint32_t StoredCount() const { return storedCount_; }
  // Moves every slot that the other has and this one lacks into this one; the other's slot
  // becomes empty. The stored counts stay.
  void MergeFrom(GTTTableCache& other);

 private:
  friend class PersistablePart<GTTTableCache, MPersistentObject>;

  struct Slot {
    bool present = false;
    GCachedBytes bytes;
  };
  using Slots = std::array<Slot, kSlotCount>;

  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  uint32_t storedCount_ = 0;
  Slots slots_;
};

extern template class PersistablePart<GTTTableCache, MPersistentObject>;
