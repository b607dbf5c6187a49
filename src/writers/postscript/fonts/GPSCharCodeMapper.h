#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "writers/fonts/text/GCharCodeMapper.h"

// The PostScript writer's download codes. Codes below 256 keep their value (block 0 holds
// the text's own 8-bit range); every other code gets the next free code of the blocks
// above, each of which uses only the low bytes 0x21 to 0xFF: 0x121 to 0x1FF, then 0x221
// to 0x2FF, and so on. When the last block is used up, new codes map to 0 (no code)
// rather than wrapping into block 0.
class GPSCharCodeMapper final : public GCharCodeMapper {
 public:
  static constexpr uint16_t kFirstLowByte = 0x21;

  uint16_t MapCode(uint16_t code) override;
  void Reset() override;

 protected:
  void NewCode() override;

 private:
  static constexpr uint32_t kPageCount = 255;
  using Page = std::array<uint16_t, 256>;
  using PageTable = std::array<std::unique_ptr<Page>, kPageCount>;

  std::unique_ptr<PageTable> table_;
  bool exhausted_ = false;
};
