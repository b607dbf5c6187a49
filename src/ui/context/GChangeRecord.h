#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MPersistentObject;

// The ids of the composites leading from the settings root to the composite that holds
// an attribute; empty when the attribute is put back by id from the root.
using GAttributePath = std::vector<int32_t>;

// A saved copy of one attribute as it was before a change, and where it lives. The
// record owns its copy.
class GChangeRecord {
 public:
  GChangeRecord(const MPersistentObject& attribute, GAttributePath path);
  GChangeRecord(GChangeRecord&&) noexcept = default;
  GChangeRecord& operator=(GChangeRecord&&) noexcept = default;
  ~GChangeRecord();

  int32_t Id() const;
  const MPersistentObject& Saved() const { return *saved_; }
  const GAttributePath& Path() const { return path_; }

 private:
  std::unique_ptr<MPersistentObject> saved_;
  GAttributePath path_;
};
