/*
 * Gives codes above 0xFF a download code at first sight and remembers it in pages made on demand.
 */
#include "writers/postscript/fonts/GPSCharCodeMapper.h"

uint16_t GPSCharCodeMapper::MapCode(uint16_t code) {
  if (code <= 0xFF) return code;
  if (!table_) table_ = std::make_unique<PageTable>();
  std::unique_ptr<Page>& page = (*table_)[((code >> 8) - 1) & 0xFF];
  if (!page) page = std::make_unique<Page>(Page{});
  uint16_t& entry = (*page)[code & 0xFF];
  if (entry != 0 || exhausted_) return entry;
  uint16_t next = NextCode();
  // A low byte of 0 means a new block: 0x200 becomes 0x221.
  if ((next & 0xFF) == 0) next = static_cast<uint16_t>(next + kFirstLowByte);
  entry = next;
  SetNextCode(next);
  NewCode();
  return entry;
}

void GPSCharCodeMapper::Reset() {
  GCharCodeMapper::Reset();
  table_.reset();
  exhausted_ = false;
}

void GPSCharCodeMapper::NewCode() {
  const auto next = static_cast<uint16_t>(NextCode() + 1);
  // Past 0xFFFF the counter wraps to 0, which ends the giving of codes.
  exhausted_ = next == 0;
  SetNextCode(next);
}
