#pragma once

#include <cstdint>

// A minimal keyed object: entries of a pool are found and removed by their key.
class GIntKey {
 public:
  explicit GIntKey(int32_t key) : key_(key) {}
  virtual ~GIntKey() = default;

  int32_t Value() const { return key_; }
  // True for the same object or an equal key.
  bool Equals(const GIntKey* other) const { return other == this || (other != nullptr && other->key_ == key_); }

 private:
  int32_t key_;
};
