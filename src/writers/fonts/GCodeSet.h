#pragma once

#include <array>
#include <cstdint>
#include <map>

// A set of 32-bit character codes, kept as blocks of 128 bits in ascending order of
// their base (a multiple of 128), so that the codes of one script share a block.
class GCodeSet {
 public:
  // Called with each code and the caller's value; its answer is passed on.
  using Visitor = int32_t (*)(uint32_t code, void* user);

  void Add(uint32_t code);
  void Remove(uint32_t code);
  bool Contains(uint32_t code) const;
  void Clear() { blocks_.clear(); }
  bool IsEmpty() const { return blocks_.empty(); }
  // Calls the visitor for every code in ascending order and answers its last answer; 0
  // when the set is empty.
  int32_t ForEach(Visitor visitor, void* user) const;

  bool operator==(const GCodeSet& other) const = default;

 private:
  static constexpr uint32_t kBlockCodes = 128;
  using Block = std::array<uint8_t, kBlockCodes / 8>;

  std::map<uint32_t, Block> blocks_;
};
