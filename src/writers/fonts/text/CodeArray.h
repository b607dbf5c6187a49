#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// A run of values that is either the holder's own or borrowed from a caller (who keeps it
// alive until the holder makes it its own). Copies of the holder always own their values.
template <class T>
class CodeArray {
 public:
  CodeArray() = default;
  static CodeArray Borrow(const T* values, uint32_t count) {
    CodeArray array;
    array.data_ = count == 0 ? nullptr : values;
    array.count_ = values == nullptr ? 0 : count;
    return array;
  }
  static CodeArray Own(std::vector<T> values) {
    CodeArray array;
    array.owned_ = std::move(values);
    array.data_ = array.owned_.empty() ? nullptr : array.owned_.data();
    array.count_ = static_cast<uint32_t>(array.owned_.size());
    return array;
  }
  CodeArray(const CodeArray& other) { *this = Own(other.ToVector()); }
  CodeArray& operator=(const CodeArray& other) {
    if (this != &other) *this = Own(other.ToVector());
    return *this;
  }
  CodeArray(CodeArray&& other) noexcept { *this = std::move(other); }
  CodeArray& operator=(CodeArray&& other) noexcept {
    const bool owns = other.Owns();
    owned_ = std::move(other.owned_);
    data_ = owns ? (owned_.empty() ? nullptr : owned_.data()) : other.data_;
    count_ = other.count_;
    other.data_ = nullptr;
    other.count_ = 0;
    return *this;
  }

  const T* Data() const { return data_; }
  uint32_t Count() const { return count_; }
  bool Owns() const { return count_ == 0 || data_ == owned_.data(); }
  std::vector<T> ToVector() const { return std::vector<T>(data_, data_ + count_); }
  // Copies borrowed values into the holder's own storage.
  const T* MakeOwned() {
    if (!Owns()) *this = Own(ToVector());
    return data_;
  }
  // Writable values; borrowed ones are made the holder's own first.
  T* Mutable() {
    MakeOwned();
    return owned_.data();
  }
  bool operator==(const CodeArray& other) const {
    return count_ == other.count_ && std::equal(data_, data_ + count_, other.data_);
  }

 private:
  std::vector<T> owned_;
  const T* data_ = nullptr;
  uint32_t count_ = 0;
};
