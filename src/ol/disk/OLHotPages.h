#pragma once
// Which pages of a file are in repeated use. A page reached through a file mapping for
// the first time costs a page fault, which here costs more than a read or write call;
// a page in use again and again costs nothing after it. So a page goes through the
// mapping only once the host calls have met it a few times.

#include <cstddef>
#include <cstdint>
#include <vector>

class OLHotPages {
 public:
  // True when every page of the bytes [offset, offset + length) is hot.
  bool AreHot(int64_t offset, size_t length) const;
  // A host call met the bytes: each of their pages counts one use more.
  void CountUse(int64_t offset, size_t length);

 private:
  static constexpr int64_t kPageBytes = 4096;
  static constexpr uint8_t kHotAfterUses = 16;

  std::vector<uint8_t> uses_;
};
