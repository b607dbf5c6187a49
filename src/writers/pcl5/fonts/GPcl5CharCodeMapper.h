#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "writers/fonts/text/GCharCodeMapper.h"

// The PCL 5 writer's download codes. Codes below the pass-through limit stay as they
// are; every other code receives the next download code the first time it is seen. A
// printer that takes 16-bit codes (mode 1) passes codes below 128 and numbers new codes
// from 0x8000; an 8-bit printer (mode 0) passes codes below 256 and numbers from 256.
// The numbering never wraps: once the codes up to 0xFFFF are given out, a new code maps
// to 0 (no code), which prints nothing, rather than to a code another character holds.
class GPcl5CharCodeMapper final : public GCharCodeMapper {
 public:
  static constexpr uint16_t kNoCode = 0;

  // Sets the mode and answers the pass-through limit it gives (128 for mode 1, else 256).
  uint32_t SetMode(int32_t mode);
  int32_t Mode() const { return mode_; }
  uint32_t Limit() const { return limit_; }

  uint16_t MapCode(uint16_t code) override;
  void Reset() override;

 protected:
  void NewCode() override { ++next_; }

 private:
  static constexpr uint32_t kPageSize = 256;
  using Page = std::array<uint16_t, kPageSize>;
  using PageTable = std::array<std::unique_ptr<Page>, 256>;

  uint32_t NewCodeValue() const;

  int32_t mode_ = 1;
  uint32_t limit_ = 128;
  // The number of codes given so far, counted from kFirstDownloadCode.
  uint32_t next_ = kFirstDownloadCode;
  std::unique_ptr<PageTable> table_;
};
