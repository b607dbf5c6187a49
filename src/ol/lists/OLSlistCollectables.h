#pragma once

#include <cstdint>

#include "ol/collections/OLSequenceContainer.h"
#include "ol/lists/OLPointerSlist.h"

// A singly linked list of collectables, kept in insertion order; also the bucket list
// of every hash table.
class OLSlistCollectables : public OLSequenceContainer {
 public:
  static constexpr uint16_t kClassId = 0x8033;

  OLSlistCollectables() = default;
  OLSlistCollectables(const OLSlistCollectables& other) = default;
  OLSlistCollectables& operator=(const OLSlistCollectables& other) = default;
  ~OLSlistCollectables() override;

  [[nodiscard]] OLCollectable* CreateSameKind() const override;
  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;
  // Same class, same length, items pairwise equal.
  bool IsEqualTo(const OLCollectable* other) const override;

  void ForEach(ApplyFunction function, void* userData) const override;
  void Clear() override;
  uint32_t Count() const override;
  OLCollectable* Find(const OLCollectable* item) const override;
  OLCollectable* Insert(OLCollectable* item) override;
  bool IsEmpty() const override;
  uint32_t CountEqual(const OLCollectable* item) const override;
  OLCollectable* Remove(const OLCollectable* item) override;

  OLCollectable* Append(OLCollectable* item) override;
  OLCollectable* ItemAt(uint32_t index) const override;
  OLCollectable*& ItemAt(uint32_t index) override;
  OLCollectable* FirstItem() const override;
  uint32_t IndexOf(const OLCollectable* item) const override;
  OLCollectable* InsertAtIndex(uint32_t index, OLCollectable* item) override;
  OLCollectable* LastItem() const override;
  OLCollectable* Prepend(OLCollectable* item) override;
  OLCollectable* InsertAfterIndex(uint32_t index, OLCollectable* item) override;

  OLPointerSlist& Links() { return list_; }
  const OLPointerSlist& Links() const { return list_; }

 protected:
  // Appends whatever the class's own Append does.
  OLCollectable* AppendToList(OLCollectable* item);
  // The items' hashes in order, as equality pairs them.
  uint32_t ItemsHash() const override;

 private:
  OLPointerSlist list_;
};
