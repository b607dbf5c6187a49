#pragma once

#include <cstdint>

// The printer memory a page-description device may fill with downloaded fonts, patterns
// and other resources: bytes used, bytes in total, and the allowance in kilobytes the
// writers add to each downloaded font's estimate. A value record, compared field by
// field. Used never exceeds the total.
class GPrinterMemoryBudget {
 public:
  static constexpr uint32_t kDefaultTotal = 0x100000;
  static constexpr uint16_t kDefaultFontOverhead = 1;

  GPrinterMemoryBudget() = default;
  explicit GPrinterMemoryBudget(uint32_t total) : total_(total) {}
  bool operator==(const GPrinterMemoryBudget&) const = default;

  // Takes the bytes and answers what is left; a request larger than what is left
  // exhausts the budget and answers 0.
  uint32_t Reserve(uint32_t bytes);
  // Gives the bytes back (used floors at 0) and answers what is left.
  uint32_t Release(uint32_t bytes);
  // An empty budget of the given total.
  void SetTotal(uint32_t total);
  // Empties the budget; answers the total.
  uint32_t Reset();
  uint32_t FreeBytes() const;

  uint32_t Used() const { return used_; }
  uint32_t Total() const { return total_; }
  uint16_t GetFontOverhead() const { return fontOverhead_; }
  void SetFontOverhead(uint16_t kilobytes) { fontOverhead_ = kilobytes; }

 private:
  uint32_t used_ = 0;
  uint32_t total_ = kDefaultTotal;
  uint16_t fontOverhead_ = kDefaultFontOverhead;
};
