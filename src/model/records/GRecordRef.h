#pragma once

#include "model/records/GRecord.h"

// A counted reference to a record of an on-disk composite's index. Copying takes a
// reference, destroying releases it (deleting the record at its last reference).
class GRecordRef {
 public:
  constexpr GRecordRef() = default;
  explicit GRecordRef(GRecord* record) : record_(record) { GRecord::Hold(record_); }
  GRecordRef(const GRecordRef& other) : record_(other.record_) { GRecord::Hold(record_); }
  GRecordRef& operator=(const GRecordRef& other) {
    Reset(other.record_);
    return *this;
  }
  ~GRecordRef() { GRecord::Release(record_); }

  // Holds `record` (or nothing) in place of the record held so far.
  void Reset(GRecord* record = nullptr) {
    if (record == record_) return;
    GRecord::Hold(record);
    GRecord* previous = record_;
    record_ = record;
    GRecord::Release(previous);
  }

  GRecord* Get() const { return record_; }
  GRecord* operator->() const { return record_; }
  GRecord& operator*() const { return *record_; }
  explicit operator bool() const { return record_ != nullptr; }

 private:
  GRecord* record_ = nullptr;
};
