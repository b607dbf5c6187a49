/*
 * Implements a tree node that holds its children through counted pointers in a vector. Find,
 * remove and replace calls share one depth-first walk: each child is tested, then asked to search
 * below itself, and the first match ends the walk. Collect calls instead pass a target to every
 * child. Saving writes the child count and then each child, and restoring builds a separate vector
 * that is swapped in at the end.
 */
#include "model/MPersistentComposite.h"

#include <memory>

#include "model/MCountedPtrVectorIterator.h"
#include "model/ModelPersistence.h"
#include "ol/OLBinaryFile.h"
#include "ol/OLClassRegistration.h"
#include "ol/OLInStream.h"
#include "ol/OLOutStream.h"
#include "ol/OLPersistence.h"
#include "ol/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<MPersistentComposite>,
                                       MPersistentComposite::kClassId, "MPersistentComposite");

// The two words are the version and the child count; the children are measured separately in
// StoredSize.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

// The first match of a depth-first pre-order walk below the composite: each child is
// tested, then asked.
template <class Test, class Ask>
MPersistentObject* FirstMatch(MCountedPtrVector& children, Test test, Ask ask) {
  // With children A and B, where A holds X, the order is A, X, B. A match deep under an early
  // child therefore wins over a direct child further on.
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
    // The slot leaves the vector at once and the following children move up. A match found further
    // down is taken out of the child that holds it, and this vector stays as it is.
    if (test(child)) return children.RemoveAt(i).Exchange(nullptr);
    if (MPersistentObject* removed = ask(child)) return removed;
  }
  return nullptr;
}

// Points the first matching child's slot at a deep copy of the replacement.
template <class Test, class Ask>
bool ReplaceFirstMatch(MCountedPtrVector& children, const MPersistentObject* replacement, Test test, Ask ask) {
  // A null replacement changes nothing, so replacing cannot be used to remove a child.
  if (replacement == nullptr) return false;
  for (int32_t i = 0; i < children.Count(); ++i) {
    GCountedPtr* slot = children.At(i);
    MPersistentObject* child = slot->Target();
    if (child == nullptr) continue;
    if (test(child)) {
      // The slot keeps its position and drops its reference to the old child, which may delete it;
      // child must not be used after this line. The caller keeps the replacement, since only a
      // copy goes in.
      slot->Reset(replacement->DeepCopy());
      return true;
    }
    if (ask(child)) return true;
  }
  return false;
}

template <class Collect>
void CollectOver(MCountedPtrVector& children, Collect collect) {
  // Only direct children are visited here; going deeper is left to the collect method called on
  // each child.
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (MPersistentObject* child = children.At(i)->Target()) collect(child);
  }
}

// A new collection of what `collect` gathers into it; null when it stays empty.
template <class Collect>
MPersistentObject* NewCollection(MCountedPtrVector& children, Collect collect) {
  // The unique_ptr deletes the collection when nothing was gathered; otherwise release hands it to
  // the caller, who must delete it.
  auto collection = std::make_unique<MPersistentComposite>();
  CollectOver(children, [&](MPersistentObject* child) { collect(child, collection.get()); });
  return collection->Count() == 0 ? nullptr : collection.release();
}

// The two overloads let RestoreChildren be written once for streams and files.
bool ReadCount(OLInStream& stream, uint32_t& count) {
  stream.Get(count);
  return stream.IsGood();
}

bool ReadCount(OLBinaryFile& file, uint32_t& count) { return file.ReadValue(count); }

}  // namespace

MPersistentComposite::MPersistentComposite() : children_(kInitialCapacity) {}

MPersistentComposite::MPersistentComposite(const int32_t& id) : MPersistentObject(id), children_(kInitialCapacity) {}

MPersistentComposite::MPersistentComposite(const MPersistentComposite& other)
    : MPersistentObject(other), children_(other.children_) {}

MPersistentComposite& MPersistentComposite::operator=(const MPersistentComposite& other) {
  // An equivalent source is skipped, so the present child objects stay and pointers to them remain
  // valid.
  if (this == &other || IsEquivalentTo(&other)) return *this;
  MPersistentObject::operator=(other);
  // The new vector is complete before the swap; the former children are released when the local
  // one goes out of scope.
  MCountedPtrVector shared(other.children_);
  children_.Swap(shared);
  return *this;
}

MPersistentComposite::~MPersistentComposite() = default;

MPersistentComposite* MPersistentComposite::CreateSameKind() const { return new MPersistentComposite(); }

MPersistentComposite* MPersistentComposite::CreateCopy() const { return new MPersistentComposite(*this); }

uint16_t MPersistentComposite::ClassId() const { return kClassId; }

uint32_t MPersistentComposite::StoredSize() const {
  // One table scope spans the whole loop, so the children are measured together as parts of one
  // save, not each on its own.
  OLSaveTableScope table;
  uint32_t size = MPersistentObject::StoredSize() + kOwnPartBytes;
  for (int32_t i = 0; i < children_.Count(); ++i) size += model::ReferenceSize(children_.At(i)->Target());
  return size;
}

void MPersistentComposite::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
  // The count goes first because RestoreChildren needs it to know how many references follow. A
  // null child is still written, so the count and the entries agree.
  stream.Put(static_cast<uint32_t>(children_.Count()));
  for (int32_t i = 0; i < children_.Count() && stream.IsGood(); ++i) OLSaveObject(stream, children_.At(i)->Target());
}

void MPersistentComposite::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  model::WriteVersion(file, kVersion);
  file.WriteValue(static_cast<uint32_t>(children_.Count()));
  // The file's error flag plays the part that IsGood plays for a stream: after a failure no
  // further children are written.
  for (int32_t i = 0; i < children_.Count() && !file.HadError(); ++i) {
    OLSaveObjectToFile(file, children_.At(i)->Target());
  }
}

void MPersistentComposite::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  // The base part has been read by now, so a refused version leaves the present children but does
  // not undo what the base restored.
  if (model::ReadVersion(stream, kVersion)) RestoreChildren(stream);
}

void MPersistentComposite::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  if (model::ReadVersion(file, kVersion)) RestoreChildren(file);
}

// The children are read into a vector of their own and take the place of the present
// ones only when every one of them arrived: a damaged child list changes nothing. The
// vector grows with the children actually read, so a stored count never sizes an
// allocation.
template <class Medium>
void MPersistentComposite::RestoreChildren(Medium& medium) {
  uint32_t count = 0;
  if (!ReadCount(medium, count)) return;
  // An excessive count fails the whole restore before any child is read; exactly kMaximumChildren
  // is still accepted, the same bound that Add keeps.
  if (count > static_cast<uint32_t>(kMaximumChildren)) {
    model::FailRestore(medium);
    return;
  }
  model::RestoringScope restoring(this);
  MCountedPtrVector restored(kResetCapacity);
  for (uint32_t i = 0; i < count; ++i) {
    MPersistentObject* child = nullptr;
    // Returning here destroys the local vector, which releases the children read so far.
    if (!model::RestoreChild(medium, child)) return;
    restored.Append(GCountedPtr(child));
  }
  // After the swap the local vector holds the former children and releases them on return.
  children_.Swap(restored);
}

bool MPersistentComposite::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
}

// Children are compared pairwise by position, so the same children in another order are in general
// not equivalent.
bool MPersistentComposite::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  const auto* composite = dynamic_cast<const MPersistentComposite*>(other);
  if (composite == nullptr || composite->children_.Count() != children_.Count()) return false;
  for (int32_t i = 0; i < children_.Count(); ++i) {
    const MPersistentObject* mine = children_.At(i)->Target();
    const MPersistentObject* theirs = composite->children_.At(i)->Target();
    // The condition covers both null cases: two null children match, one null against an object
    // does not, and only two real objects are compared by content.
    if (mine == nullptr || theirs == nullptr ? mine != theirs : !mine->IsEquivalentTo(theirs)) return false;
  }
  return true;
}

// Compares addresses of direct children only; an equivalent object or one nested deeper does not
// count as held.
bool MPersistentComposite::HoldsChild(const MPersistentObject* object) const {
  // No counted probe: taking and releasing a reference would delete an unheld object.
  for (int32_t i = 0; i < children_.Count(); ++i) {
    if (children_.At(i)->Target() == object) return true;
  }
  return false;
}

void MPersistentComposite::Add(MPersistentObject* object) {
  // A null pointer, the composite itself or a child already held is ignored, which keeps a child
  // from being listed twice here.
  if (object == nullptr || object == this || HoldsChild(object)) return;
  if (children_.Count() >= kMaximumChildren) {
    // Add takes the object over, so one that finds the composite full is deleted; the caller must
    // not go on using the pointer without checking that it was added.
    delete object;
    return;
  }
  children_.Append(GCountedPtr(object));
}

void MPersistentComposite::AddFirst(MPersistentObject* object) {
  if (object == nullptr || object == this || HoldsChild(object)) return;
  // The other children move back by one place, so searches by id or class reach this object before
  // them.
  children_.InsertAt(0, GCountedPtr(object));
}

// Matches by address, at any depth the children search. The result belongs to the caller and may
// be a copy, so it need not equal the pointer passed in; null means that nothing was found.
MPersistentObject* MPersistentComposite::Remove(const MPersistentObject* object) {
  return RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child == object; },
      [&](MPersistentObject* child) { return child->Remove(object); });
}

// Only the first match is removed; clearing out every object of an id takes repeated calls until
// null comes back.
MPersistentObject* MPersistentComposite::RemoveById(const int32_t& id) {
  return RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->RemoveById(id); });
}

MPersistentObject* MPersistentComposite::RemoveByClassId(const uint16_t& classId) {
  return RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->RemoveByClassId(classId); });
}

bool MPersistentComposite::ReplaceById(const int32_t& id, const MPersistentObject* replacement) {
  return ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->ReplaceById(id, replacement); });
}

// Matches the exact class id; ReplaceDerivedFrom is the variant that also accepts derived classes.
bool MPersistentComposite::ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) {
  return ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->ReplaceByClassId(classId, replacement); });
}

// The object serves only as an address to look for, and it may be deleted by the replacement when
// the tree held its last reference.
bool MPersistentComposite::Replace(const MPersistentObject* object, const MPersistentObject* replacement) {
  return ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child == object; },
      [&](MPersistentObject* child) { return child->Replace(object, replacement); });
}

bool MPersistentComposite::ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) {
  return ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->IsDerivedFrom(classId); },
      [&](MPersistentObject* child) { return child->ReplaceDerivedFrom(classId, replacement); });
}

// Releases the references; a child that is also held through a counted pointer elsewhere lives on.
void MPersistentComposite::RemoveAll() { children_.Clear(kResetCapacity); }

// The composite itself is not tested, only what lies below it. The answer still belongs to the
// tree and must not be deleted by the caller.
MPersistentObject* MPersistentComposite::FindById(const int32_t& id) {
  return FirstMatch(
      children_, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->FindById(id); });
}

MPersistentObject* MPersistentComposite::FindByClassId(const uint16_t& classId) {
  return FirstMatch(
      children_, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->FindByClassId(classId); });
}

MPersistentObject* MPersistentComposite::FindEquivalent(const MPersistentObject* object) {
  return FirstMatch(
      children_, [&](MPersistentObject* child) { return child->IsEquivalentTo(object); },
      [&](MPersistentObject* child) { return child->FindEquivalent(object); });
}

// IsDerivedFrom also answers true for the class itself, so this finds exact matches as well as
// derived ones.
MPersistentObject* MPersistentComposite::FindDerivedFrom(const uint16_t& classId) {
  return FirstMatch(
      children_, [&](MPersistentObject* child) { return child->IsDerivedFrom(classId); },
      [&](MPersistentObject* child) { return child->FindDerivedFrom(classId); });
}

// Unlike the find methods this does not stop at a match. The composite adds nothing itself; it
// passes the target to each child and returns it so that calls can be chained.
MPersistentObject* MPersistentComposite::CollectByClassId(const uint16_t& classId, MPersistentObject* target) {
  CollectOver(children_, [&](MPersistentObject* child) { child->CollectByClassId(classId, target); });
  return target;
}

MPersistentObject* MPersistentComposite::CollectById(const int32_t& id, MPersistentObject* target) {
  CollectOver(children_, [&](MPersistentObject* child) { child->CollectById(id, target); });
  return target;
}

MPersistentObject* MPersistentComposite::CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) {
  CollectOver(children_, [&](MPersistentObject* child) { child->CollectDerivedFrom(classId, target); });
  return target;
}

// Answers null rather than an empty composite when no child adds anything, so the caller must
// check before use.
MPersistentObject* MPersistentComposite::NewCollectionById(const int32_t& id) {
  return NewCollection(children_,
                       [&](MPersistentObject* child, MPersistentObject* target) { child->CollectById(id, target); });
}

MPersistentObject* MPersistentComposite::NewCollectionByClassId(const uint16_t& classId) {
  return NewCollection(children_, [&](MPersistentObject* child, MPersistentObject* target) {
    child->CollectByClassId(classId, target);
  });
}

MPersistentObject* MPersistentComposite::NewCollectionDerivedFrom(const uint16_t& classId) {
  return NewCollection(children_, [&](MPersistentObject* child, MPersistentObject* target) {
    child->CollectDerivedFrom(classId, target);
  });
}

MPersistentObject* MPersistentComposite::AsComposite() { return this; }

int32_t MPersistentComposite::Count() const { return children_.Count(); }

// Counts this node plus all nodes below. Two empty composites and a null child give 1 + 1 + 1 = 3,
// as null children add nothing here, while Count includes them.
int32_t MPersistentComposite::NodeCount() const {
  int32_t nodes = 1;
  for (int32_t i = 0; i < children_.Count(); ++i) {
    if (const MPersistentObject* child = children_.At(i)->Target()) nodes += child->NodeCount();
  }
  return nodes;
}

// The caller owns the iterator and must delete it.
MCountedPtrIterator* MPersistentComposite::NewIterator() { return new MCountedPtrVectorIterator(this, children_); }

void MPersistentComposite::ForEach(ChildFunction function, void* userData) {
  // The count is taken before the walk, so children that the function appends are not visited. The
  // function receives the slot, not the object, and can therefore point it elsewhere.
  const int32_t count = children_.Count();
  // A function that removes children shortens the walk instead of indexing past the end.
  for (int32_t i = 0; i < count && i < children_.Count(); ++i) function(children_.At(i), userData);
}

MPersistentObject* MPersistentComposite::FirstThat(ChildTest test, void* userData) {
  // Looks at direct children only and hands the test every slot, including those with a null
  // target; any non-zero answer ends the walk.
  for (int32_t i = 0; i < children_.Count(); ++i) {
    GCountedPtr* child = children_.At(i);
    if (test(child, userData) != 0) return child->Target();
  }
  return nullptr;
}
