/*
 * Tracks bytes used against a total, clamping at both ends instead of wrapping round.
 */
#include "pipeline/peripherals/GPrinterMemoryBudget.h"

uint32_t GPrinterMemoryBudget::Reserve(uint32_t bytes) {
  if (FreeBytes() < bytes) {
    used_ = total_;
    return 0;
  }
  used_ += bytes;
  // An exact fit also answers 0, so the result alone does not tell it from a refusal.
  return FreeBytes();
}

uint32_t GPrinterMemoryBudget::Release(uint32_t bytes) {
  used_ = bytes > used_ ? 0 : used_ - bytes;
  return FreeBytes();
}

void GPrinterMemoryBudget::SetTotal(uint32_t total) {
  used_ = 0;
  total_ = total;
}

uint32_t GPrinterMemoryBudget::Reset() {
  used_ = 0;
  return total_;
}

uint32_t GPrinterMemoryBudget::FreeBytes() const { return used_ > total_ ? 0 : total_ - used_; }
