#pragma once

#include "model/core/MCountedPtrIterator.h"

class MCountedRef;

// The iterator of an object without children: it never advances.
class MNullIterator : public MCountedPtrIterator {
 public:
  MPersistentObject* Current() override;
  void ReplaceCurrent(MPersistentObject* object) override;
  bool Advance() override;
  void Reset() override;

  // The operations that the iterator of a composite kept on disk adds.
  virtual MCountedRef& CurrentCounted(MCountedRef& out);
  // Advances and hands the object at the new position over in `out`, as CurrentCounted
  // does; false, with `out` empty, at the end.
  virtual bool AdvanceCounted(MCountedRef& out);
  virtual void RemoveCurrent();
  virtual void ReplaceCurrentCounted(const MCountedRef& object);
  virtual bool Retreat();
};
