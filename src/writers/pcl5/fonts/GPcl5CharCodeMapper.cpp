/*
 * Numbers character codes for download through a two-level table whose pages are made on first
 * use. MapCode finds an entry by the code's distance from the limit, where 0 means not numbered
 * yet. SetMode moves the limit but keeps the table, so a change of mode needs a Reset before more
 * codes are mapped.
 */
#include "writers/pcl5/fonts/GPcl5CharCodeMapper.h"

namespace {

constexpr uint32_t kPcl5MapperWideOffset = 0x7F00;
constexpr uint32_t kPcl5MapperLastCode = 0xFFFF;

}  // namespace

uint32_t GPcl5CharCodeMapper::SetMode(int32_t mode) {
  mode_ = mode;
  limit_ = mode == 1 ? 128 : 256;
  return limit_;
}

uint32_t GPcl5CharCodeMapper::NewCodeValue() const {
  // next_ starts at kFirstDownloadCode, so the first code is 256 in mode 0 and 0x100 + 0x7F00 =
  // 0x8000 in mode 1.
  return mode_ != 0 ? next_ + kPcl5MapperWideOffset : next_ + limit_ - kFirstDownloadCode;
}

uint16_t GPcl5CharCodeMapper::MapCode(uint16_t code) {
  if (code < limit_) return code;
  const uint32_t offset = code - limit_;
  if (!table_) table_ = std::make_unique<PageTable>();
  std::unique_ptr<Page>& page = (*table_)[(offset >> 8) & 0xFF];
  if (!page) page = std::make_unique<Page>(Page{});
  uint16_t& entry = (*page)[offset & 0xFF];
  if (entry != 0) return entry;
  const uint32_t value = NewCodeValue();
  // Leaves the entry 0 and the count as it is, so the same code gets kNoCode again next time.
  if (value > kPcl5MapperLastCode) return kNoCode;
  entry = static_cast<uint16_t>(value);
  NewCode();
  return entry;
}

void GPcl5CharCodeMapper::Reset() {
  GCharCodeMapper::Reset();
  table_.reset();
  next_ = kFirstDownloadCode;
}
