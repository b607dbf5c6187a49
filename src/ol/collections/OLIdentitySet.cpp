/*
 * Keeps objects by address: lookup, insertion and removal pass the same address hash and match
 * function to the hash table, so an item is sought in the bucket it was put in.
 */
#include "ol/collections/OLIdentitySet.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLIdentitySet>, OLIdentitySet::kClassId,
                                       "OLIdentitySet");

}  // namespace

OLCollectable* OLIdentitySet::CreateSameKind() const { return new OLIdentitySet; }

OLCollectable* OLIdentitySet::CreateCopy() const { return new OLIdentitySet(*this); }

uint16_t OLIdentitySet::ClassId() const { return kClassId; }

OLCollectable* OLIdentitySet::Find(const OLCollectable* item) const {
  return item == nullptr ? nullptr : FindIn(AddressHash(item), item, &SameMatch);
}

OLCollectable* OLIdentitySet::Insert(OLCollectable* item) {
  if (item == nullptr) return nullptr;
  // Inserting an object already held returns it and adds nothing, which is why CountEqual needs to
  // answer only 0 or 1.
  if (OLCollectable* held = Find(item)) return held;
  return AppendTo(AddressHash(item), item);
}

uint32_t OLIdentitySet::CountEqual(const OLCollectable* item) const { return Find(item) != nullptr ? 1 : 0; }

OLCollectable* OLIdentitySet::Remove(const OLCollectable* item) {
  return item == nullptr ? nullptr : RemoveFrom(AddressHash(item), item, &SameMatch);
}
