/*
 * Holds children by counted pointer in one vector and runs searches, edits and collections over
 * them. Finds, removals and replacements give a shared walker two lambdas: one tests a child, the
 * other puts the same request to that child, so that a nested composite carries it further down.
 * ForEach, FirstThat and the iterator stay with the direct children. Copying a composite shares
 * its children instead of cloning them. Saving writes a version word and then the children, and
 * restoring reads them in that order.
 */
#include "model/core/MPersistentComposite.h"

#include <memory>

#include "model/core/ChildPersistence.h"
#include "model/core/ChildWalk.h"
#include "model/core/FieldPersistence.h"
#include "model/core/MCountedPtrVectorIterator.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<MPersistentComposite>,
                                       MPersistentComposite::kClassId, "MPersistentComposite");

constexpr uint32_t kVersionBytes = model::kWordBytes;

}  // namespace

MPersistentComposite::MPersistentComposite() : children_(kInitialCapacity) {}

MPersistentComposite::MPersistentComposite(const int32_t& id) : Persistable(id), children_(kInitialCapacity) {}

// Both composites hold the same child objects afterwards, so a change made to a child through one
// is seen through the other.
MPersistentComposite::MPersistentComposite(const MPersistentComposite& other)
    : Persistable(other), children_(other.children_) {}

MPersistentComposite& MPersistentComposite::operator=(const MPersistentComposite& other) {
  // An equivalent composite is left untouched: it keeps its own child objects even when the other
  // holds different objects with equal contents.
  if (this == &other || IsEquivalentTo(&other)) return *this;
  MPersistentObject::operator=(other);
  // The other's children gain their new references before the old ones are dropped. After the swap
  // `shared` holds the former children and releases them at the end of the scope, so a child found
  // in both vectors survives.
  MCountedPtrVector shared(other.children_);
  children_.Swap(shared);
  return *this;
}

MPersistentComposite::~MPersistentComposite() = default;

uint32_t MPersistentComposite::StoredSize() const {
  OLSaveTableScope table;
  return MPersistentObject::StoredSize() + kVersionBytes + model::ChildrenStoredSize(children_);
}

template <class Medium>
void MPersistentComposite::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::SaveChildren(medium, children_);
}

template <class Medium>
void MPersistentComposite::RestoreOwnPart(Medium& medium) {
  // When the version is not accepted, the children already held are left as they are.
  if (model::ReadVersion(medium, kVersion)) model::RestoreChildren(medium, children_);
}

bool MPersistentComposite::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The id takes part in the comparison: composites with ids 1 and 2 differ even when their
  // children match. The null test must come first, as the others call into the object.
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  const auto* composite = dynamic_cast<const MPersistentComposite*>(other);
  return composite != nullptr && model::ChildrenEquivalent(children_, composite->children_);
}

bool MPersistentComposite::HoldsChild(const MPersistentObject* object) const {
  return model::HoldsChild(children_, object);
}

void MPersistentComposite::Add(MPersistentObject* object) {
  // An object already held is not added twice, and a composite cannot become its own child, which
  // would leave it holding a reference to itself. In these cases the object is not touched.
  if (object == nullptr || object == this || HoldsChild(object)) return;
  // From here on the composite owns the object. At the limit that means deleting it, so a caller
  // must not use the pointer after Add without knowing that there was room.
  if (children_.Count() >= kMaximumChildren) {
    delete object;
    return;
  }
  children_.Append(GCountedPtr(object));
}

void MPersistentComposite::AddFirst(MPersistentObject* object) {
  if (object == nullptr || object == this || HoldsChild(object)) return;
  // Position 0 passes InsertAt without an index test, so this works on an empty composite too; the
  // present children each move up one slot.
  children_.InsertAt(0, GCountedPtr(object));
}

// Matches by address, so an equivalent but distinct object does not count. The second lambda calls
// the child's own virtual Remove, which is how the search reaches nested children.
MPersistentObject* MPersistentComposite::Remove(const MPersistentObject* object) {
  return model::RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child == object; },
      [&](MPersistentObject* child) { return child->Remove(object); });
}

MPersistentObject* MPersistentComposite::RemoveById(const int32_t& id) {
  return model::RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->RemoveById(id); });
}

// Tests for exactly this class id; a child of a derived class with its own id does not match.
MPersistentObject* MPersistentComposite::RemoveByClassId(const uint16_t& classId) {
  return model::RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->RemoveByClassId(classId); });
}

// The same replacement goes down with the request, so whichever level finds the id can make the
// exchange in its own vector.
bool MPersistentComposite::ReplaceById(const int32_t& id, const MPersistentObject* replacement) {
  return model::ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->ReplaceById(id, replacement); });
}

bool MPersistentComposite::ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) {
  return model::ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->ReplaceByClassId(classId, replacement); });
}

bool MPersistentComposite::Replace(const MPersistentObject* object, const MPersistentObject* replacement) {
  return model::ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child == object; },
      [&](MPersistentObject* child) { return child->Replace(object, replacement); });
}

// Asks IsDerivedFrom where ReplaceByClassId compares ids, so the choice between the two decides
// whether derived classes take part.
bool MPersistentComposite::ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) {
  return model::ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->IsDerivedFrom(classId); },
      [&](MPersistentObject* child) { return child->ReplaceDerivedFrom(classId, replacement); });
}

// Drops this composite's references; a child that another holder still counts lives on. The array
// is reallocated only when its capacity differs from kResetCapacity.
void MPersistentComposite::RemoveAll() { children_.Clear(kResetCapacity); }

MPersistentObject* MPersistentComposite::FindById(const int32_t& id) {
  return model::FirstMatch(
      children_, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->FindById(id); });
}

MPersistentObject* MPersistentComposite::FindByClassId(const uint16_t& classId) {
  return model::FirstMatch(
      children_, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->FindByClassId(classId); });
}

// The child is the one asked, so its class decides what equivalence means. To look for one
// particular object, compare addresses as Remove does.
MPersistentObject* MPersistentComposite::FindEquivalent(const MPersistentObject* object) {
  return model::FirstMatch(
      children_, [&](MPersistentObject* child) { return child->IsEquivalentTo(object); },
      [&](MPersistentObject* child) { return child->FindEquivalent(object); });
}

MPersistentObject* MPersistentComposite::FindDerivedFrom(const uint16_t& classId) {
  return model::FirstMatch(
      children_, [&](MPersistentObject* child) { return child->IsDerivedFrom(classId); },
      [&](MPersistentObject* child) { return child->FindDerivedFrom(classId); });
}

// The lambda ignores what the child returns, because the same target is passed down the whole walk
// and handed back at the end.
MPersistentObject* MPersistentComposite::CollectByClassId(const uint16_t& classId, MPersistentObject* target) {
  model::CollectOver(children_, [&](MPersistentObject* child) { child->CollectByClassId(classId, target); });
  return target;
}

MPersistentObject* MPersistentComposite::CollectById(const int32_t& id, MPersistentObject* target) {
  model::CollectOver(children_, [&](MPersistentObject* child) { child->CollectById(id, target); });
  return target;
}

MPersistentObject* MPersistentComposite::CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) {
  model::CollectOver(children_, [&](MPersistentObject* child) { child->CollectDerivedFrom(classId, target); });
  return target;
}

// Fills the collection through the children's CollectById, so both ways of collecting by id follow
// the same rules in each child.
MPersistentObject* MPersistentComposite::NewCollectionById(const int32_t& id) {
  return model::NewCollection<MPersistentComposite>(children_,
                       [&](MPersistentObject* child, MPersistentObject* target) { child->CollectById(id, target); });
}

MPersistentObject* MPersistentComposite::NewCollectionByClassId(const uint16_t& classId) {
  return model::NewCollection<MPersistentComposite>(children_, [&](MPersistentObject* child, MPersistentObject* target) {
    child->CollectByClassId(classId, target);
  });
}

MPersistentObject* MPersistentComposite::NewCollectionDerivedFrom(const uint16_t& classId) {
  return model::NewCollection<MPersistentComposite>(children_, [&](MPersistentObject* child, MPersistentObject* target) {
    child->CollectDerivedFrom(classId, target);
  });
}

MPersistentObject* MPersistentComposite::AsComposite() { return this; }

int32_t MPersistentComposite::Count() const { return children_.Count(); }

int32_t MPersistentComposite::NodeCount() const { return model::NodeCountOf(children_); }

// The iterator refers to children_ directly and must not outlive this composite.
MCountedPtrIterator* MPersistentComposite::NewIterator() { return new MCountedPtrVectorIterator(this, children_); }

void MPersistentComposite::ForEach(ChildFunction function, void* userData) {
  // The count taken here bounds the walk, so children appended by the function are not visited:
  // with 3 children at the start there are at most 3 calls. The function receives the address of
  // the slot, which goes stale once the vector reallocates.
  const int32_t count = children_.Count();
  // A function that removes children shortens the walk instead of indexing past the end.
  for (int32_t i = 0; i < count && i < children_.Count(); ++i) function(children_.At(i), userData);
}

MPersistentObject* MPersistentComposite::FirstThat(ChildTest test, void* userData) {
  for (int32_t i = 0; i < children_.Count(); ++i) {
    GCountedPtr* child = children_.At(i);
    // The slot is read again after the test, so a test must not add children: growth would move
    // the array and leave `child` dangling. The first nonzero answer ends the walk.
    if (test(child, userData) != 0) return child->Target();
  }
  return nullptr;
}

// Other sources see only the extern declaration, so this is where the save and restore code for
// composites is generated.
template class PersistablePart<MPersistentComposite, MPersistentObject>;
