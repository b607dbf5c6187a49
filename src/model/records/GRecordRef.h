#pragma once

class GRecord;

// A counted reference to a record of an on-disk composite's index. Copying takes a
// reference, destroying releases it (deleting the record at its last reference).
class GRecordRef {
 public:
  constexpr GRecordRef() = default;
  explicit GRecordRef(GRecord* record);
  GRecordRef(const GRecordRef& other);
  GRecordRef& operator=(const GRecordRef& other);
  ~GRecordRef();

  // Holds `record` (or nothing) in place of the record held so far.
  void Reset(GRecord* record = nullptr);

  GRecord* Get() const { return record_; }
  GRecord* operator->() const { return record_; }
  GRecord& operator*() const { return *record_; }
  explicit operator bool() const { return record_ != nullptr; }

 private:
  GRecord* record_ = nullptr;
};
