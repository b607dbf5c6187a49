/*
 * Walks a composite's live vector by index, so Advance sees children added or removed since the
 * last step. Current needs a successful Advance first, because At treats -1 as an index error.
 */
#include "model/core/MCountedPtrVectorIterator.h"

#include "model/core/MCountedPtrVector.h"
#include "model/core/MPersistentObject.h"

MCountedPtrVectorIterator::MCountedPtrVectorIterator(MPersistentObject* owner, MCountedPtrVector& vector)
    : owner_(owner), vector_(vector) {}

MPersistentObject* MCountedPtrVectorIterator::Current() {
  GCountedPtr* element = vector_.At(index_);
  return element == nullptr ? nullptr : element->Target();
}

void MCountedPtrVectorIterator::ReplaceCurrent(MPersistentObject* object) {
  GCountedPtr replacement(object);
  // An empty vector has nothing to replace, so the object becomes its first element and index_
  // stays put.
  if (vector_.Count() == 0) {
    vector_.Append(replacement);
    return;
  }
  if (!vector_.CheckIndex(index_)) return;
  vector_.At(index_)->Assign(replacement);
}

bool MCountedPtrVectorIterator::Advance() {
  if (++index_ < vector_.Count()) return true;
  index_ = -1;
  return false;
}

void MCountedPtrVectorIterator::Reset() { index_ = -1; }
