#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

// The blocks of downloaded fonts defined in a job: for each of 512 font ids, which of
// its 256 blocks (256 character codes each) the printer has. Font ids outside 0 to 511 are
// never marked: they answer "not defined" and marking or clearing them does nothing.
class PSDownloadMap {
 public:
  static constexpr int32_t kFontIds = 512;
  static constexpr int32_t kBlocks = 256;

  PSDownloadMap();

  [[nodiscard]] bool IsDefined(int32_t fontId, int32_t block) const;
  void Mark(int32_t fontId, int32_t block);
  void Clear(int32_t fontId);
  // The highest font id marked, -1 when none was.
  int32_t HighestFontId() const { return highest_; }

 private:
  static bool InRange(int32_t fontId, int32_t block) {
    return fontId >= 0 && fontId < kFontIds && block >= 0 && block < kBlocks;
  }

  std::unique_ptr<std::array<std::bitset<kBlocks>, kFontIds>> bits_;
  int32_t highest_ = -1;
};
