/*
 * Walks the links of a record index and hands loading, removal and replacement of the stored
 * objects to the implementation that holds the file. Public steps take the file list's recursive
 * lock, so the implementation can take it again or call StepOffLink while a removal is running.
 * The private helpers take no lock themselves and rely on their caller's.
 */
#include "model/ondisk/MPersistentCompositeOnDiskIterator.h"

#include "model/ondisk/MPersistentCompositeOnDiskImp.h"
#include "model/ondisk/OnDiskFileList.h"
#include "model/records/GRecordComposite.h"

MPersistentCompositeOnDiskIterator::MPersistentCompositeOnDiskIterator(GRecordComposite& index,
                                                                       MPersistentCompositeOnDiskImp& imp)
    : index_(index), current_(index.Records().Head()) {
  OnDiskFileList::ScopedLock lock;
  imp_.Reset(&imp);
  imp.TrackIterator(*this);
}

MPersistentCompositeOnDiskIterator::~MPersistentCompositeOnDiskIterator() {
  OnDiskFileList::ScopedLock lock;
  // Must come before Release, which empties imp_ and may delete the implementation that Imp()
  // reaches.
  Imp().ForgetIterator(*this);
  OnDiskFileList::Release(imp_);
}

MPersistentCompositeOnDiskImp& MPersistentCompositeOnDiskIterator::Imp() const {
  return static_cast<MPersistentCompositeOnDiskImp&>(*imp_.Get());
}

bool MPersistentCompositeOnDiskIterator::AtRecord() const { return !index_.IsStart(current_) && !index_.IsEnd(current_); }

MPersistentObject* MPersistentCompositeOnDiskIterator::Current() { return nullptr; }

void MPersistentCompositeOnDiskIterator::ReplaceCurrent(MPersistentObject* object) {
  ReplaceCurrentCounted(MCountedRef(object));
}

bool MPersistentCompositeOnDiskIterator::StepForward() {
  // At the end the position stays put, so repeated advances keep returning false.
  if (!index_.IsEnd(current_)) current_ = current_->next;
  return AtRecord();
}

bool MPersistentCompositeOnDiskIterator::Advance() {
  OnDiskFileList::ScopedLock lock;
  return StepForward();
}

void MPersistentCompositeOnDiskIterator::Reset() {
  OnDiskFileList::ScopedLock lock;
  current_ = index_.Records().Head();
}

MCountedRef& MPersistentCompositeOnDiskIterator::CurrentCounted(MCountedRef& out) {
  OnDiskFileList::ScopedLock lock;
  out = AtRecord() ? Imp().LoadRecordAt(current_) : MPersistentObject::NullObject;
  return out;
}

bool MPersistentCompositeOnDiskIterator::AdvanceCounted(MCountedRef& out) {
  out.Reset();
  OnDiskFileList::ScopedLock lock;
  // A step that finds no record leaves out empty, as it was reset above.
  if (!StepForward()) return false;
  out = Imp().LoadRecordAt(current_);
  return true;
}

void MPersistentCompositeOnDiskIterator::RemoveCurrent() {
  OnDiskFileList::ScopedLock lock;
  if (AtRecord()) Imp().RemoveRecordAt(current_);
}

void MPersistentCompositeOnDiskIterator::ReplaceCurrentCounted(const MCountedRef& object) {
  OnDiskFileList::ScopedLock lock;
  // With no current record or a null object nothing is replaced, and the caller is not told.
  if (AtRecord() && object) Imp().ReplaceRecordAt(current_, *object.Get());
}

bool MPersistentCompositeOnDiskIterator::Retreat() {
  OnDiskFileList::ScopedLock lock;
  if (!index_.IsStart(current_)) current_ = current_->prev;
  return AtRecord();
}

void MPersistentCompositeOnDiskIterator::StepOffLink(const OLDlistLink* link) {
  // With records A, B, C and the position on B, this moves to A; once B is unlinked, the next
  // advance reaches C.
  if (current_ == link) current_ = current_->prev;
}
