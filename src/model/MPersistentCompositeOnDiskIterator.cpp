/*
 * Keeps its place in the index as one link pointer, which can also rest on a start or an end
 * position where no record is current. Moving only follows links, while loading, replacing and
 * removing hand the link to the implementation.
 */
#include "model/MPersistentCompositeOnDiskIterator.h"

#include "model/GRecordComposite.h"
#include "model/MCountedRef.h"
#include "model/MPersistentCompositeOnDiskImp.h"

MPersistentCompositeOnDiskIterator::MPersistentCompositeOnDiskIterator(GRecordComposite& index,
                                                                       MPersistentCompositeOnDiskImp& imp)
    : index_(index), current_(index.Records().Head()), imp_(imp) {}

bool MPersistentCompositeOnDiskIterator::AtRecord() const { return !index_.IsStart(current_) && !index_.IsEnd(current_); }

MPersistentObject* MPersistentCompositeOnDiskIterator::Current() { return nullptr; }

void MPersistentCompositeOnDiskIterator::ReplaceCurrent(MPersistentObject* object) {
  ReplaceCurrentCounted(MCountedRef(object));
}

bool MPersistentCompositeOnDiskIterator::Advance() {
  // At the end the position stays put, so further calls keep returning false.
  if (!index_.IsEnd(current_)) current_ = current_->next;
  return AtRecord();
}

void MPersistentCompositeOnDiskIterator::Reset() { current_ = index_.Records().Head(); }

MCountedRef& MPersistentCompositeOnDiskIterator::CurrentCounted(MCountedRef& out) {
  // Off a record the null object is assigned, so out doesn't keep what it held before.
  out = AtRecord() ? imp_.LoadRecordAt(current_) : MPersistentObject::NullObject;
  return out;
}

void MPersistentCompositeOnDiskIterator::RemoveCurrent() {
  if (!AtRecord()) return;
  OLDlistLink* removed = current_;
  // Steps back while the link is still in the list; afterwards current_ would point at a removed
  // record.
  current_ = current_->prev;
  imp_.RemoveRecordAt(removed);
}

void MPersistentCompositeOnDiskIterator::ReplaceCurrentCounted(const MCountedRef& object) {
  if (AtRecord() && object) imp_.ReplaceRecordAt(current_, *object.Get());
}

bool MPersistentCompositeOnDiskIterator::Retreat() {
  if (!index_.IsStart(current_)) current_ = current_->prev;
  return AtRecord();
}
