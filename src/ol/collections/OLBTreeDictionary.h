#pragma once

#include <cstdint>

#include "ol/collections/OLBTree.h"

class OLCollectableAssociation;

// Key/value pairs sorted by key in a B-tree. The dictionary owns the associations that
// hold its pairs (it creates and deletes them); keys and values are the caller's. Every
// item is an association with a key; anything else is refused.
//
// Saved as a B-tree of its associations; a restored dictionary owns the associations it
// read, and a restore fails on an item that is not such an association, on two equal
// keys, and on an association that another owner in the same data already took.
class OLBTreeDictionary : public OLBTree {
 public:
  static constexpr uint16_t kClassId = 0x8004;

  using PairFunction = void (*)(OLCollectable* key, OLCollectable* value, void* userData);
  using KeyTest = bool (*)(const OLCollectable* key, const void* userData);
  using PairTest = bool (*)(const OLCollectable* key, const OLCollectable* value, const void* userData);

  OLBTreeDictionary() = default;
  // New associations with the same keys and values.
  OLBTreeDictionary(const OLBTreeDictionary& other);
  OLBTreeDictionary& operator=(const OLBTreeDictionary& other);
  // Deletes the associations, not the keys and values.
  ~OLBTreeDictionary() override;

  [[nodiscard]] OLCollectable* CreateSameKind() const override;
  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;
  // The other is a dictionary with as many pairs, holding every key of this one with an
  // equal value (or both values null).
  bool IsEqualTo(const OLCollectable* other) const override;

  // Deletes the associations (not the keys and values) and the nodes.
  void Clear() override;
  // Deletes every distinct key and value once, then clears.
  void DeleteAll() override;
  // The held key equal to the argument, or null.
  OLCollectable* Find(const OLCollectable* key) const override;
  // Takes an association (the dictionary owns it once it is held); returns it, or the
  // held association with an equal key. Null for anything but an association with a key.
  OLCollectable* Insert(OLCollectable* association) override;
  // Removes the pair and deletes its association; returns the held key, or null.
  OLCollectable* Remove(const OLCollectable* key) override;
  // Removes the pair and deletes its association, key and value (once when they are the
  // same object).
  void DeleteItem(const OLCollectable* key) override;

  // Returns the key, or null (nothing changed) when an equal key is held or the key is null.
  OLCollectable* AddPair(OLCollectable* key, OLCollectable* value);
  OLCollectable* ValueOfKey(const OLCollectable* key) const;
  // The held key (null when absent) and its value.
  OLCollectable* FindKeyAndValue(const OLCollectable* key, OLCollectable*& value) const;
  // Returns the replaced value; null, and nothing changed, when the key is absent.
  OLCollectable* SetValueOfKey(const OLCollectable* key, OLCollectable* value);
  // As Remove, also returning the value.
  OLCollectable* RemoveKeyAndValue(const OLCollectable* key, OLCollectable*& value);
  // In key order.
  void ForEachPair(PairFunction function, void* userData) const;
  // New dictionaries (the caller's) with the passing pairs; keys and values shared.
  [[nodiscard]] OLBTreeDictionary* SelectByKey(KeyTest test, const void* userData) const;
  [[nodiscard]] OLBTreeDictionary* SelectByPair(PairTest test, const void* userData) const;
  // The collection selection made for a dictionary: new associations for the passing
  // ones, so that no association gets two owners.
  [[nodiscard]] OLBTreeDictionary* Select(TestFunction test, const void* userData) const;

 protected:
  [[nodiscard]] bool TakeRestored(OLCollectable* item) override;
  // The sum of the values' hashes: equality pairs the values by key. The keys add
  // nothing, as equal keys are found by their order, which their hashes need not follow.
  uint32_t ItemsHash() const override;

 private:
  OLCollectableAssociation* AssociationOf(const OLCollectable* key) const;
  void DeleteAssociations();
};
