/*
 * Ownership rests on the owns_ flag alone: Release clears it but leaves data_ and length_ in
 * place, so the destructor frees only a buffer that was not given away.
 */
#include "model/values/GDataBlock.h"

#include <cstring>
#include <new>

GDataBlock::~GDataBlock() {
  if (owns_ != 0) delete[] data_;
}

uint8_t* GDataBlock::CopyOfBytes() const {
  auto* copy = new (std::nothrow) uint8_t[length_];
  if (copy != nullptr) std::memcpy(copy, data_, length_);
  return copy;
}

uint8_t* GDataBlock::Release() {
  if (length_ == 0 || data_ == nullptr) return nullptr;
  if (owns_ == 0) return CopyOfBytes();
  owns_ = 0;
  return data_;
}

GDataBlock* GDataBlock::Transfer() {
  const uint32_t length = length_;
  return new GDataBlock(Release(), length, 1);
}

int32_t GDataBlock::MakeOwned() {
  if (length_ == 0 || owns_ != 0 || data_ == nullptr) return 1;
  uint8_t* copy = CopyOfBytes();
  if (copy == nullptr) return 0;
  // The lent buffer is dropped, not freed.
  data_ = copy;
  owns_ = 1;
  return 1;
}
