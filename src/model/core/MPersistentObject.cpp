/*
 * Gives the root behaviour that model objects inherit: identity by id and serial number, equality
 * and hashing, storage of the root fields, and the component interface as a leaf answers it. Child
 * operations do nothing or report a miss, while finds and collections test the object itself.
 * Tests go through the virtual ClassId, IsDerivedFrom and IsEquivalentTo, so a subclass changes
 * the answers by overriding those. Saving and restoring run the OLCollectable part first and the
 * root's own part second, and both directions must keep that order. The recursive operations reach
 * children only through NewIterator.
 */
#include "model/core/MPersistentObject.h"

#include <iterator>
#include <memory>

#include "model/core/FieldPersistence.h"
#include "model/core/MCountedRef.h"
#include "model/core/MNullIterator.h"
#include "model/core/MPersistentComposite.h"
#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

// The process-wide serial counter. 0 is never handed out, also after it wraps.
std::atomic<uint32_t> serialCounter{0};

// SaveOwnPart writes three words of 4 bytes, so this is 12. A field added there must be counted
// here too, or StoredSize no longer matches the bytes written.
constexpr uint32_t kRootPartBytes = 3 * model::kWordBytes;

// A new collection holding the object, when it matches.
MPersistentObject* CollectionOf(MPersistentObject* object, bool matches) {
  // No match answers null rather than an empty collection, so callers must test the result before
  // using it.
  if (!matches) return nullptr;
  auto* collection = new MPersistentComposite();
  // The collection takes a counted reference to the object. An object that nobody held goes from
  // -1 to 0 here, so deleting the collection then deletes the object as well.
  collection->Add(object);
  return collection;
}

}  // namespace

const MCountedRef MPersistentObject::NullObject;

MPersistentObject::MPersistentObject() { AssignNewSerialNumber(); }

MPersistentObject::MPersistentObject(const int32_t& id) : id_(id) { AssignNewSerialNumber(); }

// The reference count is left out on purpose: holders of the source do not hold the copy, which
// therefore starts at -1.
MPersistentObject::MPersistentObject(const MPersistentObject& other)
    : OLCollectable(other), id_(other.id_), serialNumber_(other.serialNumber_) {}

MPersistentObject& MPersistentObject::operator=(const MPersistentObject& other) {
  if (this == &other) return *this;
  id_ = other.id_;
  serialNumber_ = other.serialNumber_;
  return *this;
}

MPersistentObject::~MPersistentObject() = default;

void MPersistentObject::AssignNewSerialNumber() {
  uint32_t serial = 0;
  do {
    // fetch_add answers the value before the addition, so the first call in the process gets 0,
    // loops once and takes 1. Relaxed order is enough because only the uniqueness of the number
    // matters, not the order of other memory accesses.
    serial = serialCounter.fetch_add(1, std::memory_order_relaxed);
  } while (serial == 0);
  serialNumber_ = static_cast<int32_t>(serial);
}

void MPersistentObject::ClearSerialNumbers() {
  serialNumber_ = 0;
  std::unique_ptr<MCountedPtrIterator> children(NewIterator());
  while (children->Advance()) {
    // Null children are skipped; the call recurses, so grandchildren are reached through their own
    // parent's iterator.
    if (MPersistentObject* child = children->Current()) child->ClearSerialNumbers();
  }
}

MPersistentObject* MPersistentObject::CreateSameKind() const { return new MPersistentObject(); }

MPersistentObject* MPersistentObject::CreateCopy() const { return new MPersistentObject(*this); }

uint16_t MPersistentObject::ClassId() const { return kClassId; }

uint32_t MPersistentObject::StoredSize() const { return OLCollectable::StoredSize() + kRootPartBytes; }

// Answers 0 only for the very same object. Two distinct objects that IsEqualTo calls equal still
// compare as non-zero, and the order means nothing outside the running process.
int MPersistentObject::CompareWith(const OLCollectable* other) const {
  if (other == this) return 0;
  return static_cast<const void*>(this) < static_cast<const void*>(other) ? -1 : 1;
}

uint32_t MPersistentObject::HashValue() const { return ClassId(); }

bool MPersistentObject::IsEqualTo(const OLCollectable* other) const {
  auto* object = dynamic_cast<const MPersistentObject*>(other);
  // The cast gives null for a null or foreign object. The class is compared before IsEquivalentTo,
  // so an override reached from here sees only objects with its own class id.
  return object != nullptr && object->ClassId() == ClassId() && IsEquivalentTo(object);
}

// The version word, the id and the serial number: three longs, written as one run.
template <class Medium>
void MPersistentObject::SaveOwnPart(Medium& medium) const {
  // The casts keep the bit pattern, so a negative id survives the round trip: -1 is written as
  // 0xFFFFFFFF and restored as -1.
  const uint32_t words[] = {kVersion, static_cast<uint32_t>(id_), static_cast<uint32_t>(serialNumber_)};
  model::WriteLongs(medium, words, std::size(words));
}

template <class Medium>
void MPersistentObject::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint32_t idAndSerial[2] = {};
  // Both words are read before either field is assigned, so a failed read leaves the id and serial
  // number as they were.
  if (!model::ReadLongs(medium, idAndSerial, 2)) return;
  id_ = static_cast<int32_t>(idAndSerial[0]);
  // A stored 0, as left by ClearSerialNumbers, does not overwrite: the object keeps the number it
  // got when it was constructed.
  if (idAndSerial[1] != 0) serialNumber_ = static_cast<int32_t>(idAndSerial[1]);
}

void MPersistentObject::SaveToStream(OLOutStream& stream) const {
  OLCollectable::SaveToStream(stream);
  SaveOwnPart(stream);
}

void MPersistentObject::SaveToFile(OLBinaryFile& file) const {
  OLCollectable::SaveToFile(file);
  SaveOwnPart(file);
}

void MPersistentObject::RestoreFromStream(OLInStream& stream) {
  OLCollectable::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void MPersistentObject::RestoreFromFile(OLBinaryFile& file) {
  OLCollectable::RestoreFromFile(file);
  RestoreOwnPart(file);
}

// Ends the chain that PersistablePart builds. For a composite asked about 751, its own 752 does
// not match, the question passes down to here, and the answer is true.
bool MPersistentObject::IsDerivedFrom(uint16_t classId) const { return classId == kClassId; }

bool MPersistentObject::IsEquivalentTo(const MPersistentObject* other) const {
  return other != nullptr && other->id_ == id_;
}

// The object is not taken over or deleted, so after adding to a leaf the caller still owns it.
void MPersistentObject::Add(MPersistentObject*) {}
void MPersistentObject::AddFirst(MPersistentObject*) {}
MPersistentObject* MPersistentObject::Remove(const MPersistentObject*) { return nullptr; }
MPersistentObject* MPersistentObject::RemoveById(const int32_t&) { return nullptr; }
MPersistentObject* MPersistentObject::RemoveByClassId(const uint16_t&) { return nullptr; }
bool MPersistentObject::ReplaceById(const int32_t&, const MPersistentObject*) { return false; }
bool MPersistentObject::ReplaceByClassId(const uint16_t&, const MPersistentObject*) { return false; }
bool MPersistentObject::Replace(const MPersistentObject*, const MPersistentObject*) { return false; }
bool MPersistentObject::ReplaceDerivedFrom(const uint16_t&, const MPersistentObject*) { return false; }

void MPersistentObject::StoreObject(const MCountedRef&) {}
void MPersistentObject::StoreObjectPtr(MPersistentObject*) {}

MCountedRef& MPersistentObject::LoadStoredCopy(MCountedRef& out, const MPersistentObject*) {
  // The out reference is overwritten on a miss too, so a caller reusing it cannot mistake an
  // earlier result for a hit.
  out = NullObject;
  return out;
}

MCountedRef& MPersistentObject::LoadById(MCountedRef& out, const int32_t&) {
  out = NullObject;
  return out;
}

MCountedRef& MPersistentObject::LoadByClassId(MCountedRef& out, const uint16_t&) {
  out = NullObject;
  return out;
}

bool MPersistentObject::ReplaceStoredById(const int32_t&, const MPersistentObject*) { return false; }
bool MPersistentObject::ReplaceStoredByClassId(const uint16_t&, const MPersistentObject*) { return false; }
void MPersistentObject::RemoveAll() {}

MPersistentObject* MPersistentObject::FindById(const int32_t& id) { return id == id_ ? this : nullptr; }

MPersistentObject* MPersistentObject::FindByClassId(const uint16_t& classId) {
  return classId == ClassId() ? this : nullptr;
}

MPersistentObject* MPersistentObject::FindEquivalent(const MPersistentObject* object) {
  return IsEquivalentTo(object) ? this : nullptr;
}

MPersistentObject* MPersistentObject::FindDerivedFrom(const uint16_t& classId) {
  return IsDerivedFrom(classId) ? this : nullptr;
}

MPersistentObject* MPersistentObject::CollectByClassId(const uint16_t& classId, MPersistentObject* target) {
  // The target is handed back whether or not something was added, so a null target simply comes
  // back as null.
  if (target != nullptr && classId == ClassId()) target->Add(this);
  return target;
}

MPersistentObject* MPersistentObject::CollectById(const int32_t& id, MPersistentObject* target) {
  if (target != nullptr && id == id_) target->Add(this);
  return target;
}

MPersistentObject* MPersistentObject::CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) {
  if (target != nullptr && IsDerivedFrom(classId)) target->Add(this);
  return target;
}

MPersistentObject* MPersistentObject::NewCollectionById(const int32_t& id) { return CollectionOf(this, id == id_); }

MPersistentObject* MPersistentObject::NewCollectionByClassId(const uint16_t& classId) {
  return CollectionOf(this, classId == ClassId());
}

MPersistentObject* MPersistentObject::NewCollectionDerivedFrom(const uint16_t& classId) {
  return CollectionOf(this, IsDerivedFrom(classId));
}

MCountedRef& MPersistentObject::FindCountedById(MCountedRef& out, const int32_t& id) {
  // A hit takes a counted reference. If the object was unheld, this reference is its only one and
  // dropping it deletes the object, so an object not made with new must not be asked.
  out = id == id_ ? MCountedRef(this) : NullObject;
  return out;
}

MCountedRef& MPersistentObject::FindCountedByClassId(MCountedRef& out, const uint16_t& classId) {
  out = classId == ClassId() ? MCountedRef(this) : NullObject;
  return out;
}

MCountedRef& MPersistentObject::FindCountedEquivalent(MCountedRef& out, MPersistentObject* const& object) {
  out = IsEquivalentTo(object) ? MCountedRef(this) : NullObject;
  return out;
}

// Null marks a leaf; DeepCopy relies on this to choose between a plain copy and a walk over the
// children.
MPersistentObject* MPersistentObject::AsComposite() { return nullptr; }

int32_t MPersistentObject::SerialNumber() const { return serialNumber_; }

int32_t MPersistentObject::Count() const { return 1; }

int32_t MPersistentObject::NodeCount() const { return 1; }

MCountedPtrIterator* MPersistentObject::NewIterator() { return new MNullIterator(); }

uint16_t MPersistentObject::KindId() const { return ClassId(); }

MPersistentObject* MPersistentObject::DeepCopy() const {
  // AsComposite is not const: a composite answers itself, which a copy only reads.
  auto* self = const_cast<MPersistentObject*>(this);
  // A leaf has no children to separate, so its ordinary copy is already deep. For a composite
  // CreateCopy would share the children with the source, hence the rebuild from an empty object
  // below.
  if (self->AsComposite() == nullptr) return CreateCopy();
  MPersistentObject* copy = CreateSameKind();
  // Only the id is carried over to the empty object. A composite subclass with further fields of
  // its own has to override DeepCopy to keep them.
  copy->SetId(id_);
  std::unique_ptr<MCountedPtrIterator> children(self->NewIterator());
  while (children->Advance()) {
    // Each child copy is unheld until Add gives it to the new composite, which becomes its sole
    // holder. Add appends, so the children keep their order.
    if (const MPersistentObject* child = children->Current()) copy->Add(child->DeepCopy());
  }
  return copy;
}
