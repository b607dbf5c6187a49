#pragma once

#include "model/core/MCountedRef.h"
#include "model/core/MNullIterator.h"

class GRecordComposite;
class MPersistentCompositeOnDiskImp;
struct OLDlistLink;

// The iterator over the top-level records of an on-disk composite. Stored objects are
// not in memory, so Current is always null; the counted operations load, remove and
// replace the stored object under the position.
//
// It holds a counted reference to the implementation, so it may outlive every composite
// on the file, and its steps run under the file list's lock. A record taken out of the
// index by anyone moves the iterator standing on it back to the record before, so that
// the next advance reaches the record after it; a RemoveAll resets it.
class MPersistentCompositeOnDiskIterator : public MNullIterator {
 public:
  MPersistentCompositeOnDiskIterator(GRecordComposite& index, MPersistentCompositeOnDiskImp& imp);
  MPersistentCompositeOnDiskIterator(const MPersistentCompositeOnDiskIterator&) = delete;
  MPersistentCompositeOnDiskIterator& operator=(const MPersistentCompositeOnDiskIterator&) = delete;
  ~MPersistentCompositeOnDiskIterator() override;

  MPersistentObject* Current() override;
  // Takes a counted reference to the object and replaces the current stored object.
  void ReplaceCurrent(MPersistentObject* object) override;
  bool Advance() override;
  void Reset() override;

  // A copy of the current stored object; the record stays.
  MCountedRef& CurrentCounted(MCountedRef& out) override;
  // The step and the load under one hold of the lock. The object `out` held before is
  // released first, outside the lock, so the load may reuse its memory.
  bool AdvanceCounted(MCountedRef& out) override;
  // Takes the current object out of the file. The position moves back to the record
  // before it, so that the next advance reaches the record after it.
  void RemoveCurrent() override;
  void ReplaceCurrentCounted(const MCountedRef& object) override;
  bool Retreat() override;

  // Called by the implementation before the link leaves the index.
  void StepOffLink(const OLDlistLink* link);

 private:
  bool AtRecord() const;
  // Advance for a caller that holds the lock.
  bool StepForward();
  MPersistentCompositeOnDiskImp& Imp() const;

  GRecordComposite& index_;
  OLDlistLink* current_;
  MCountedRef imp_;
};
