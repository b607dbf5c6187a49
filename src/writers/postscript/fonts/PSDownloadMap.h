#pragma once

#include <bitset>
#include <cstdint>
#include <unordered_map>

// The blocks of downloaded fonts defined in a job: for each font id, which of its 256
// blocks (256 character codes each) the printer has. Font ids keep rising over a writer's
// jobs, so the map holds any id that is not negative; a negative id is never marked.
class PSDownloadMap {
 public:
  static constexpr int32_t kBlocks = 256;

  [[nodiscard]] bool IsDefined(int32_t fontId, int32_t block) const;
  void Mark(int32_t fontId, int32_t block);
  void Clear(int32_t fontId);
  // The highest font id marked, -1 when none was.
  int32_t HighestFontId() const { return highest_; }

 private:
  static bool InRange(int32_t fontId, int32_t block) { return fontId >= 0 && block >= 0 && block < kBlocks; }

  std::unordered_map<int32_t, std::bitset<kBlocks>> blocks_;
  int32_t highest_ = -1;
};
