#pragma once
// The walks over a composite's children that every kind of composite shares: finds,
// removals and replacements take the first match of a depth-first pre-order walk (each
// child is tested, then asked), collections gather what the children collect.

#include <cstdint>
#include <memory>

#include "model/core/MCountedPtrVector.h"
#include "model/core/MPersistentObject.h"

namespace model {

template <class Test, class Ask>
MPersistentObject* FirstMatch(MCountedPtrVector& children, Test test, Ask ask) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    MPersistentObject* child = children.At(i)->Target();
    if (child == nullptr) continue;
    if (test(child)) return child;
    if (MPersistentObject* found = ask(child)) return found;
  }
  return nullptr;
}

// Removes the first matching child of the walk and hands it to the caller: the object
// itself when the composite held its last reference, else a copy.
template <class Test, class Ask>
MPersistentObject* RemoveFirstMatch(MCountedPtrVector& children, Test test, Ask ask) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    MPersistentObject* child = children.At(i)->Target();
    if (child == nullptr) continue;
    if (test(child)) return children.RemoveAt(i).Exchange(nullptr);
    if (MPersistentObject* removed = ask(child)) return removed;
  }
  return nullptr;
}

// Points the first matching child's slot at a deep copy of the replacement.
template <class Test, class Ask>
bool ReplaceFirstMatch(MCountedPtrVector& children, const MPersistentObject* replacement, Test test, Ask ask) {
  if (replacement == nullptr) return false;
  for (int32_t i = 0; i < children.Count(); ++i) {
    GCountedPtr* slot = children.At(i);
    MPersistentObject* child = slot->Target();
    if (child == nullptr) continue;
    if (test(child)) {
      slot->Reset(replacement->DeepCopy());
      return true;
    }
    if (ask(child)) return true;
  }
  return false;
}

template <class Collect>
void CollectOver(MCountedPtrVector& children, Collect collect) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (MPersistentObject* child = children.At(i)->Target()) collect(child);
  }
}

// A new collection of the given class holding what `collect` gathers into it; null when
// it stays empty.
template <class Collection, class Collect>
MPersistentObject* NewCollection(MCountedPtrVector& children, Collect collect) {
  auto collection = std::make_unique<Collection>();
  CollectOver(children, [&](MPersistentObject* child) { collect(child, collection.get()); });
  return collection->Count() == 0 ? nullptr : collection.release();
}

// Whether the object is one of the children (by address). No counted probe: taking and
// releasing a reference would delete an unheld object.
inline bool HoldsChild(const MCountedPtrVector& children, const MPersistentObject* object) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (children.At(i)->Target() == object) return true;
  }
  return false;
}

// 1 + the children's node counts.
inline int32_t NodeCountOf(const MCountedPtrVector& children) {
  int32_t nodes = 1;
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (const MPersistentObject* child = children.At(i)->Target()) nodes += child->NodeCount();
  }
  return nodes;
}

// Child by child equivalence of two vectors of the same length.
inline bool ChildrenEquivalent(const MCountedPtrVector& mine, const MCountedPtrVector& theirs) {
  if (mine.Count() != theirs.Count()) return false;
  for (int32_t i = 0; i < mine.Count(); ++i) {
    const MPersistentObject* a = mine.At(i)->Target();
    const MPersistentObject* b = theirs.At(i)->Target();
    if (a == nullptr || b == nullptr ? a != b : !a->IsEquivalentTo(b)) return false;
  }
  return true;
}

}  // namespace model
