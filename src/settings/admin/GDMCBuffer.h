#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A buffer handed to the administrator configuration library: `capacity` spaces (U+0020,
// or byte 0x20 for a narrow buffer) and a NUL, which tells the library how much it may
// write. Whatever the library writes, the buffer's last element is NUL again when the
// text is read, so a library that leaves no terminator cannot make a reader run on.
template <class Char>
class GDMCBuffer {
 public:
  explicit GDMCBuffer(size_t capacity) : chars_(capacity + 1) { Refill(); }

  // Spaces up to the final NUL again.
  void Refill() {
    std::fill(chars_.begin(), chars_.end() - 1, Char(' '));
    chars_.back() = Char(0);
  }
  Char* Data() { return chars_.data(); }
  size_t Capacity() const { return chars_.size() - 1; }
  // The text up to the first NUL.
  std::basic_string_view<Char> Text() {
    chars_.back() = Char(0);
    return std::basic_string_view<Char>(chars_.data());
  }
  // The text as a NUL-terminated string.
  const Char* CString() {
    chars_.back() = Char(0);
    return chars_.data();
  }

 private:
  std::vector<Char> chars_;
};

using GDMCWideBuffer = GDMCBuffer<char16_t>;
using GDMCNarrowBuffer = GDMCBuffer<char>;
