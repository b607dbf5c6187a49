#include "model/core/MCountedRef.h"

#include <utility>

#include "model/core/MPersistentObject.h"

MCountedRef::MCountedRef(MPersistentObject* object) : object_(object) { MPersistentObject::Hold(object_); }

MCountedRef::MCountedRef(const MCountedRef& other) : object_(other.object_) { MPersistentObject::Hold(object_); }

MCountedRef& MCountedRef::operator=(const MCountedRef& other) {
  Reset(other.object_);
  return *this;
}

// The object held so far is released after the new one is in place, so that its
// deletion finds this reference already holding the new object.
MCountedRef& MCountedRef::operator=(MCountedRef&& other) noexcept {
  if (this != &other) MPersistentObject::Release(std::exchange(object_, std::exchange(other.object_, nullptr)));
  return *this;
}

MCountedRef::~MCountedRef() { MPersistentObject::Release(object_); }

void MCountedRef::Reset(MPersistentObject* object) {
  if (object == object_) return;
  // Take the new reference first, so that the object survives when the old reference
  // held the last one through a parent.
  MPersistentObject::Hold(object);
  MPersistentObject* previous = object_;
  object_ = object;
  MPersistentObject::Release(previous);
}
