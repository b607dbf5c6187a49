#pragma once

#include "model/MNullIterator.h"

class GRecordComposite;
class MPersistentCompositeOnDiskImp;
struct OLDlistLink;

// The iterator over the top-level records of an on-disk composite. Stored objects are
// not in memory, so Current is always null; the counted operations load, remove and
// replace the stored object under the position.
class MPersistentCompositeOnDiskIterator : public MNullIterator {
 public:
  MPersistentCompositeOnDiskIterator(GRecordComposite& index, MPersistentCompositeOnDiskImp& imp);

  MPersistentObject* Current() override;
  // Takes a counted reference to the object and replaces the current stored object.
  void ReplaceCurrent(MPersistentObject* object) override;
  bool Advance() override;
  void Reset() override;

  // A copy of the current stored object; the record stays.
  MCountedRef& CurrentCounted(MCountedRef& out) override;
  // Takes the current object out of the file. The position moves back to the record
  // before it, so that the next advance reaches the record after it.
  void RemoveCurrent() override;
  void ReplaceCurrentCounted(const MCountedRef& object) override;
  bool Retreat() override;

 private:
  bool AtRecord() const;

  GRecordComposite& index_;
  OLDlistLink* current_;
  MPersistentCompositeOnDiskImp& imp_;
};
