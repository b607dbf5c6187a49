/*
 * Shares a model object among holders through a count kept in the object itself: construction and
 * Reset take a reference, destruction and Reset give one back. Saving passes straight to the
 * target, and a restored target comes in through Reset, so it is counted the same way. Exchange
 * can give up the last reference without deleting the object.
 */
#include "model/core/GCountedPtr.h"

#include <utility>

#include "model/core/MPersistentObject.h"
#include "model/core/ModelPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"

namespace {

OLCollectable* CreateNothing() { return nullptr; }

const OLClassRegistration registration(&CreateNothing, GCountedPtr::kClassId, "GCountedPtr");

template <class Medium>
void RestoreTarget(Medium& medium, GCountedPtr& pointer) {
  // A failed read leaves the old target in place; a stored nil object empties the pointer.
  MPersistentObject* target = nullptr;
  if (model::RestoreChild(medium, target)) pointer.Reset(target);
}

}  // namespace

GCountedPtr::GCountedPtr(MPersistentObject* object) : target_(object) { MPersistentObject::Hold(target_); }

GCountedPtr::GCountedPtr(const GCountedPtr& other) : OLCollectable(other), target_(other.target_) {
  MPersistentObject::Hold(target_);
}

GCountedPtr& GCountedPtr::operator=(const GCountedPtr& other) {
  Assign(other);
  return *this;
}

GCountedPtr::~GCountedPtr() { MPersistentObject::Release(target_); }

OLCollectable* GCountedPtr::CreateSameKind() const { return nullptr; }

OLCollectable* GCountedPtr::CreateCopy() const { return nullptr; }

uint16_t GCountedPtr::ClassId() const { return kClassId; }

uint32_t GCountedPtr::StoredSize() const {
  // Counted as a part of whatever save surrounds it, never as an outermost one.
  OLSaveTableScope table;
  // An empty pointer is saved as the nil object, so that object's size is counted.
  const OLCollectable* saved = target_ == nullptr ? OLNilObject() : target_;
  return OLCollectable::StoredSize() + saved->RecursiveStoredSize();
}

// Keeps its own forwarders: a counted pointer stores only its target's reference, with no
// class id or version of its own.
void GCountedPtr::SaveToStream(OLOutStream& stream) const {
  OLCollectable::SaveToStream(stream);
  OLSaveObject(stream, target_);
}

void GCountedPtr::SaveToFile(OLBinaryFile& file) const {
  OLCollectable::SaveToFile(file);
  OLSaveObjectToFile(file, target_);
}

void GCountedPtr::RestoreFromStream(OLInStream& stream) {
  OLCollectable::RestoreFromStream(stream);
  RestoreTarget(stream, *this);
}

void GCountedPtr::RestoreFromFile(OLBinaryFile& file) {
  OLCollectable::RestoreFromFile(file);
  RestoreTarget(file, *this);
}

bool GCountedPtr::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || classId == MPersistentObject::kClassId;
}

MPersistentObject* GCountedPtr::DeepCopyTarget() const {
  if (target_ == nullptr) return nullptr;
  MPersistentObject* copy = target_->DeepCopy();
  // Whatever count the copying left, the copy goes out unheld, ready for its first holder.
  copy->ResetRefCount();
  return copy;
}

void GCountedPtr::Assign(const GCountedPtr& other) { Reset(other.target_); }

void GCountedPtr::Reset(MPersistentObject* object) {
  if (object == target_) return;
  // The new object is held before the old one is released: if the old target had the last
  // reference to it, releasing first would delete it.
  MPersistentObject::Hold(object);
  MPersistentObject* previous = std::exchange(target_, object);
  MPersistentObject::Release(previous);
}

MPersistentObject* GCountedPtr::Exchange(MPersistentObject* object) {
  MPersistentObject* previous = target_;
  if (previous == object) {
    // Handing the held object back while keeping it would give the caller an object
    // that this pointer still owns: the caller gets a copy instead.
    return previous == nullptr ? nullptr : previous->CreateCopy();
  }
  MPersistentObject::Hold(object);
  target_ = object;
  if (previous == nullptr) return nullptr;
  // The count is 0 while there is a single holder. DecrementRefs then drops that reference without
  // deleting, where Release would destroy the object about to be returned.
  if (previous->RefCount() == 0) {
    previous->DecrementRefs();
    return previous;
  }
  // Other holders remain, so the caller gets a copy, made while this pointer's reference still
  // keeps the original alive.
  MPersistentObject* copy = previous->CreateCopy();
  MPersistentObject::Release(previous);
  return copy;
}

void GCountedPtr::Swap(GCountedPtr& other) noexcept { std::swap(target_, other.target_); }
