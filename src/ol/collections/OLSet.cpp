/*
 * Adds uniqueness and set algebra to the hash table. Insert looks for an equal item before
 * appending, and the counting and subset tests build on that. Operations that only read a set walk
 * a snapshot of its item pointers, while IntersectWith edits the set in place through an iterator.
 */
#include "ol/collections/OLSet.h"

#include <vector>

#include "ol/collections/OLSetIterator.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLSet>, OLSet::kClassId, "OLSet");

std::vector<OLCollectable*> ItemsOf(const OLSet& set) {
  std::vector<OLCollectable*> items;
  set.ForEach([](OLCollectable* item, void* out) { static_cast<std::vector<OLCollectable*>*>(out)->push_back(item); },
              &items);
  return items;
}

}  // namespace

OLCollectable* OLSet::CreateSameKind() const { return new OLSet; }

OLCollectable* OLSet::CreateCopy() const { return new OLSet(*this); }

uint16_t OLSet::ClassId() const { return kClassId; }

void OLSet::DeleteAll() {
  // The table still lists the deleted items here, so Clear must follow to drop the dangling
  // pointers.
  ForEach([](OLCollectable* item, void*) { delete item; }, nullptr);
  Clear();
}

OLCollectable* OLSet::Insert(OLCollectable* item) {
  if (item == nullptr) return nullptr;
  // One hash serves both the search and the append, so equal items must hash alike to be found as
  // duplicates.
  uint32_t hash = item->HashValue();
  if (OLCollectable* held = FindIn(hash, item, &EqualMatch)) return held;
  return AppendTo(hash, item);
}

uint32_t OLSet::CountEqual(const OLCollectable* item) const { return Find(item) != nullptr ? 1 : 0; }

bool OLSet::IsSubsetOf(const OLSet& other) const {
  for (OLCollectable* item : ItemsOf(*this)) {
    if (!other.Contains(item)) return false;
  }
  return true;
}

bool OLSet::IsProperSubsetOf(const OLSet& other) const { return Count() < other.Count() && IsSubsetOf(other); }

void OLSet::IntersectWith(const OLSet& other) {
  // Removing the current item steps the iterator back, so the walk goes on unbroken.
  OLSetIterator items(*this);
  while (OLCollectable* item = items.Next()) {
    if (!other.Contains(item)) items.RemoveCurrent();
  }
}

void OLSet::IntersectionInto(const OLSet& other, OLSet& target) const {
  const OLSet& smaller = Count() <= other.Count() ? *this : other;
  const OLSet& larger = &smaller == this ? other : *this;
  // With 3 items against 10 this makes 3 lookups. The snapshot is complete before the first
  // insert, so the target may be one of the two sets.
  for (OLCollectable* item : ItemsOf(smaller)) {
    if (larger.Contains(item)) target.Insert(item);
  }
}
