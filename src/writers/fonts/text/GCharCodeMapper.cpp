/*
 * Gives each code outside the unchanged ranges a number from a lazily built two-level table,
 * shared by MapCode and Reset.
 */
#include "writers/fonts/text/GCharCodeMapper.h"

namespace {

bool PassesUnchanged(uint16_t code) { return code < 0x100 || code > 0xFEFF || (code >= 0x2000 && code <= 0x20FF); }

}  // namespace

GCharCodeMapper::~GCharCodeMapper() = default;

uint16_t GCharCodeMapper::MapCode(uint16_t code) {
  if (PassesUnchanged(code)) return code;
  const uint32_t offset = code - 0x100u;
  if (!table_) table_ = std::make_unique<PageTable>();
  std::unique_ptr<Page>& page = (*table_)[offset >> 8];
  if (!page) page = std::make_unique<Page>(Page{});
  uint16_t& entry = (*page)[offset & 0xFF];
  // Zero marks a code not seen yet; the current number is stored before NewCode moves on.
  if (entry == 0) {
    entry = nextCode_;
    NewCode();
  }
  return entry;
}

void GCharCodeMapper::Reset() {
  table_.reset();
  nextCode_ = kFirstDownloadCode;
}
