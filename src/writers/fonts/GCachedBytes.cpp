/*
 * Holds a font cache's bytes as one owned buffer that is taken from a data block, passed on by
 * move or read from a stream or file. Saving and restoring go through one pair of templates, so
 * streams and files share a layout, and a restore is built aside and moved in at the end.
 */
#include "writers/fonts/GCachedBytes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/core/FieldPersistence.h"
#include "model/values/GDataBlock.h"

GCachedBytes::GCachedBytes(GDataBlock* block) {
  if (block == nullptr) return;
  // The size is read before Release, since the block may not report it once its buffer is gone.
  const uint32_t size = block->Size();
  data_.reset(block->Release());
  size_ = data_ ? size : 0;
}

GCachedBytes::GCachedBytes(GCachedBytes&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

GCachedBytes& GCachedBytes::operator=(GCachedBytes&& other) noexcept {
  data_ = std::move(other.data_);
  // Exchanging the size for 0 keeps the other side's size in step with its emptied pointer, which
  // a plain copy of the number would not.
  size_ = std::exchange(other.size_, 0);
  return *this;
}

GCachedBytes::~GCachedBytes() = default;

GCachedBytes GCachedBytes::Copy() const {
  GCachedBytes copy;
  if (size_ == 0) return copy;
  copy.data_ = std::make_unique<uint8_t[]>(size_);
  std::copy_n(data_.get(), size_, copy.data_.get());
  copy.size_ = size_;
  return copy;
}

std::unique_ptr<GDataBlock> GCachedBytes::View() const {
  if (size_ == 0) return nullptr;
  return std::make_unique<GDataBlock>(data_.get(), size_, 0);
}

bool GCachedBytes::HasSameBytesAs(const GCachedBytes& other) const {
  if (size_ != other.size_) return false;
  return data_ == other.data_ || std::equal(data_.get(), data_.get() + size_, other.data_.get());
}

void GCachedBytes::Save(OLOutStream& stream) const { SaveTo(stream); }
void GCachedBytes::Save(OLBinaryFile& file) const { SaveTo(file); }
bool GCachedBytes::Restore(OLInStream& stream) { return RestoreFrom(stream); }
bool GCachedBytes::Restore(OLBinaryFile& file) { return RestoreFrom(file); }

template <class Medium>
void GCachedBytes::SaveTo(Medium& medium) const {
  model::WriteField(medium, size_);
  if (size_ != 0) model::WriteBytes(medium, data_.get(), size_);
}

template <class Medium>
bool GCachedBytes::RestoreFrom(Medium& medium) {
  uint32_t size = 0;
  std::vector<uint8_t> bytes;
  // A failed read returns before any member is touched, so the old bytes stay.
  if (!model::ReadField(medium, size) || !model::ReadBytes(medium, size, bytes)) return false;
  GCachedBytes restored;
  if (size != 0) {
    restored.data_ = std::make_unique<uint8_t[]>(size);
    std::copy(bytes.begin(), bytes.end(), restored.data_.get());
    restored.size_ = size;
  }
  *this = std::move(restored);
  return true;
}
