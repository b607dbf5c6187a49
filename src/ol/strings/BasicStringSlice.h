#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ol/errors/OLIndexError.h"

namespace ol {

// A view {string, start, length} into a string of one family; start OL_NPOS marks the
// null slice (length 0). `Derived` is the family's slice class and supplies RaiseIndex
// for a refused element index. A slice that outlives a shrinking edit of its string
// only ever sees the part of its range that still lies inside the text.
template <class Derived, class String, class Char>
class BasicStringSlice {
 public:
  BasicStringSlice() = default;
  BasicStringSlice(String& string, uint32_t start, uint32_t length)
      : string_(&string), start_(start), length_(length) {}

  bool IsNull() const { return start_ == OL_NPOS; }
  uint32_t Start() const { return start_; }
  uint32_t Length() const { return length_; }
  String* GetString() const { return string_; }

  // The characters the slice covers now, and how many of them there are.
  const Char* Data() const { return IsNull() ? nullptr : string_->Data() + VisibleStart(); }
  uint32_t VisibleLength() const {
    if (IsNull()) return 0;
    return std::min<uint32_t>(length_, string_->Length() - VisibleStart());
  }

  // Replaces the slice's range of its string and takes the new length; a null slice
  // ignores the assignment.
  void Assign(const Char* source, uint32_t n) {
    if (IsNull() || !string_->CheckSubString(start_, 0)) return;
    string_->ReplaceRange(start_, length_, source, n);
    length_ = n;
  }
  void Assign(const String& source) { Assign(source.Data(), source.Length()); }
  void Assign(const Derived& source) { Assign(source.Data(), source.VisibleLength()); }
  void Assign(const Char* source) { Assign(source, String::CountOf(source)); }

  Derived& operator=(const String& source) {
    Assign(source);
    return Self();
  }
  Derived& operator=(const Char* source) {
    Assign(source);
    return Self();
  }

  // Index i of the slice, checked against the slice and the string, after making the
  // string's rep unique.
  Char& MutableCharAt(uint32_t i) {
    if (!CheckIndex(i)) return Scratch();
    return string_->MutableCharAt(start_ + i);
  }

  bool CheckIndex(uint32_t i) const {
    if (i != OL_NPOS && i < length_) return true;
    Derived::RaiseIndex(i, length_);
    return false;
  }

  void LowerInPlace() { MapInPlace(&String::Traits::Lower); }
  void UpperInPlace() { MapInPlace(&String::Traits::Upper); }

  // Same length and characters; a null slice equals only empty text and other null slices.
  bool Equals(const Char* text, uint32_t n) const {
    const uint32_t length = VisibleLength();
    return length == n && (n == 0 || std::memcmp(Data(), text, n * sizeof(Char)) == 0);
  }

  friend bool operator==(const Derived& slice, const Char* text) {
    return slice.Equals(text, String::CountOf(text));
  }
  friend bool operator==(const Derived& slice, const String& string) {
    return slice.Equals(string.Data(), string.Length());
  }
  friend bool operator==(const Derived& a, const Derived& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    return a.Equals(b.Data(), b.VisibleLength());
  }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }

  // What a refused index refers to, so that nothing outside the text is written.
  static Char& Scratch() {
    static thread_local Char scratch;
    scratch = Char{0};
    return scratch;
  }

  uint32_t VisibleStart() const { return std::min(start_, string_->Length()); }

  void MapInPlace(Char (*map)(Char)) {
    const uint32_t n = VisibleLength();
    if (n != 0) string_->MapInPlace(VisibleStart(), n, map);
  }

  String* string_ = nullptr;
  uint32_t start_ = OL_NPOS;
  uint32_t length_ = 0;
};

}  // namespace ol
