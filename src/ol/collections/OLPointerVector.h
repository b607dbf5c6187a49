#pragma once

#include <cstdint>
#include <memory>

// A vector of a fixed number of pointer-sized words, resized only on request.
class OLPointerVector {
 public:
  OLPointerVector(uint32_t n, void* value);
  OLPointerVector(const OLPointerVector& other);
  OLPointerVector& operator=(const OLPointerVector& other);

  uint32_t Count() const { return count_; }
  // No bounds check: callers check the index with CheckIndex.
  void*& operator[](uint32_t i) { return items_[i]; }
  void* operator[](uint32_t i) const { return items_[i]; }

  void Fill(void* value);
  // Keeps the first min(count, n) words; added words are null.
  void Resize(uint32_t n);
  // Resize, with the words from the old count up to n set to null.
  void ResizeAndClear(uint32_t n);
  // Raises an index error for an index not below the count; true when the index is valid.
  bool CheckIndex(uint32_t i) const;

 private:
  uint32_t count_;
  std::unique_ptr<void*[]> items_;
};
