#pragma once

#include <cstdint>

#include "model/core/MCountedPtrIterator.h"

class MCountedPtrVector;

// Iterator over the children vector of a composite. The index is -1 before the first
// element and again after an advance has answered false.
class MCountedPtrVectorIterator : public MCountedPtrIterator {
 public:
  MCountedPtrVectorIterator(MPersistentObject* owner, MCountedPtrVector& vector);

  MPersistentObject* Current() override;
  // Puts a counted reference to `object` in place of the current element.
  void ReplaceCurrent(MPersistentObject* object) override;
  bool Advance() override;
  void Reset() override;

  MPersistentObject* Owner() const { return owner_; }
  int32_t Index() const { return index_; }

 private:
  MPersistentObject* owner_;
  MCountedPtrVector& vector_;
  int32_t index_ = -1;
};
