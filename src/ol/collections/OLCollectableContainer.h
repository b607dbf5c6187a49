#pragma once

#include <cstdint>

#include "ol/collections/OLCollectable.h"

class OLSet;

// The common interface of every collection of the object library. Collections hold
// their items by pointer and never own them: only the operations named for deleting
// delete items. Items are compared, ordered and hashed by their own operations, called
// on the item in the collection with the candidate as argument.
//
// Every collection is saved as its item count followed by the items, each through the
// object-graph save, so that an item held twice is written once.
class OLCollectableContainer : public OLCollectable {
 public:
  // The id of the abstract collection bases; never registered, never written.
  static constexpr uint16_t kClassId = 0x801D;

  using ApplyFunction = void (*)(OLCollectable* item, void* userData);
  using TestFunction = bool (*)(const OLCollectable* item, const void* userData);
  // Adds a restored item; returns what the collection holds for it (an equal item kept
  // instead of it, for a set).
  using AddFunction = OLCollectable* (*)(OLCollectableContainer& container, OLCollectable* item);

  uint16_t ClassId() const override;
  // Equal collections hash equal: by class, count and what ItemsHash adds for the items.
  // Items that are collections hash their own items in turn, on a bounded walk
  // (OLContentWalk), so a collection that holds itself still hashes.
  uint32_t HashValue() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;

  // Calls the function for every item, in the collection's order.
  virtual void ForEach(ApplyFunction function, void* userData) const = 0;
  // Removes every item without deleting it.
  virtual void Clear() = 0;
  // Deletes every distinct item once, then clears.
  virtual void DeleteAll();
  virtual bool Contains(const OLCollectable* item) const;
  virtual uint32_t Count() const = 0;
  virtual OLCollectable* Find(const OLCollectable* item) const = 0;
  // Returns the item, or what the collection keeps instead of it.
  virtual OLCollectable* Insert(OLCollectable* item) = 0;
  virtual bool IsEmpty() const = 0;
  virtual uint32_t CountEqual(const OLCollectable* item) const = 0;
  virtual OLCollectable* Remove(const OLCollectable* item) = 0;
  // Removes the first equal item and deletes it.
  virtual void DeleteItem(const OLCollectable* item);

  void CopyInto(OLCollectableContainer& target) const;
  void DeepCopyInto(OLCollectableContainer& target) const;
  void RemoveAllOf(const OLCollectableContainer& other);
  // A new collection of this class (owned by the caller) with the items passing the test.
  [[nodiscard]] OLCollectableContainer* Select(TestFunction test, const void* userData) const;
  // A new set (owned by the caller) holding the items, equal items once.
  [[nodiscard]] OLSet* AsSet() const;

 protected:
  OLCollectableContainer() = default;
  OLCollectableContainer(const OLCollectableContainer&) = default;
  OLCollectableContainer& operator=(const OLCollectableContainer&) = default;

  // What the items add to the hash, combined in the way the class compares them; nothing
  // by default.
  virtual uint32_t ItemsHash() const;
  // An item's hash; 0 for a null item.
  static uint32_t HashOf(const OLCollectable* item);

  // Clears the collection, reads the count and restores that many items, handing each to
  // `add`; stops at the first item whose restore fails. A collection cut short leaves
  // the stream failed. An item that the collection refuses in favour of one it holds is
  // handed back to the restore, which frees it.
  void RestoreItems(OLInStream& stream, AddFunction add);
  void RestoreItems(OLBinaryFile& file, AddFunction add);
};
