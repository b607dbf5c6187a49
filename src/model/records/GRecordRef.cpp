/*
 * Keeps a record's count in step with the references pointing at it.
 */
#include "model/records/GRecordRef.h"

#include "model/records/GRecord.h"

GRecordRef::GRecordRef(GRecord* record) : record_(record) { GRecord::Hold(record_); }

GRecordRef::GRecordRef(const GRecordRef& other) : record_(other.record_) { GRecord::Hold(record_); }

GRecordRef& GRecordRef::operator=(const GRecordRef& other) {
  Reset(other.record_);
  return *this;
}

GRecordRef::~GRecordRef() { GRecord::Release(record_); }

void GRecordRef::Reset(GRecord* record) {
  if (record == record_) return;
  // Held before the previous record is released, because that release may delete the record.
  GRecord::Hold(record);
  GRecord* previous = record_;
  record_ = record;
  GRecord::Release(previous);
}
