#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace plat {

// Reads what StateWriter writes. Every read checks the bytes left before it takes any, and
// the first failure makes every later read fail too, so a caller may read a whole record
// and look at ok() once.
class StateReader {
 public:
  explicit StateReader(std::span<const uint8_t> bytes) : rest_(bytes) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return rest_.empty(); }

  // Marks the input bad (a value read well but not allowed) and answers false.
  bool Fail();

  bool U32(uint32_t& value);
  bool I32(int32_t& value);
  // Text of at most maxUnits 16-bit units.
  bool Text(std::u16string& text, size_t maxUnits);
  // A length-prefixed block; the span views the input.
  bool Block(std::span<const uint8_t>& bytes);
  bool Raw(size_t count, std::span<const uint8_t>& bytes);
  // A count of items each at least minItemBytes long, bounded by the bytes left.
  bool Count(uint32_t& count, size_t minItemBytes);

 private:
  std::span<const uint8_t> rest_;
  bool ok_ = true;
};

}  // namespace plat
