#pragma once

class MPersistentObject;

// The iteration protocol over the counted children of a model object: a new iterator
// stands before the first child; Advance moves on and answers false at the end; Current
// lends the child at the position. The caller deletes the iterator.
class MCountedPtrIterator {
 public:
  MCountedPtrIterator() = default;
  MCountedPtrIterator(const MCountedPtrIterator&) = delete;
  MCountedPtrIterator& operator=(const MCountedPtrIterator&) = delete;
  virtual ~MCountedPtrIterator();

  virtual MPersistentObject* Current() = 0;
  virtual void ReplaceCurrent(MPersistentObject* object) = 0;
  virtual bool Advance() = 0;
  virtual void Reset() = 0;
};
