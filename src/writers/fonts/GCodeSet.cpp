/*
 * Keeps character codes as bits in 16-byte blocks that exist only while they hold a code. Code
 * 945, for example, has base 896 and offset 49, which is byte 6 and mask 2.
 */
#include "writers/fonts/GCodeSet.h"

#include <algorithm>

namespace {

constexpr uint32_t kBlockCodes = 128;

uint32_t BaseOf(uint32_t code) { return code - code % kBlockCodes; }
uint32_t ByteOf(uint32_t code) { return (code % kBlockCodes) / 8; }
uint8_t BitOf(uint32_t code) { return static_cast<uint8_t>(1U << (code % 8)); }

}  // namespace

// A block that is new to the map starts as zeros, so only this code's bit is set.
void GCodeSet::Add(uint32_t code) { blocks_[BaseOf(code)][ByteOf(code)] |= BitOf(code); }

void GCodeSet::Remove(uint32_t code) {
  auto found = blocks_.find(BaseOf(code));
  if (found == blocks_.end()) return;
  found->second[ByteOf(code)] &= static_cast<uint8_t>(~BitOf(code));
  // An empty block is dropped, so that equal sets hold equal blocks.
  if (std::all_of(found->second.begin(), found->second.end(), [](uint8_t bits) { return bits == 0; })) {
    blocks_.erase(found);
  }
}

bool GCodeSet::Contains(uint32_t code) const {
  auto found = blocks_.find(BaseOf(code));
  return found != blocks_.end() && (found->second[ByteOf(code)] & BitOf(code)) != 0;
}

// The visitor must not change the set, because erasing the current block would break the walk.
int32_t GCodeSet::ForEach(Visitor visitor, void* user) const {
  int32_t answer = 0;
  for (const auto& [base, bits] : blocks_) {
    for (uint32_t offset = 0; offset < kBlockCodes; ++offset) {
      if ((bits[offset / 8] & (1U << (offset % 8))) != 0) answer = visitor(base + offset, user);
    }
  }
  return answer;
}
