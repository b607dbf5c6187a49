/*
 * Plans the variable part of a spooler reply in pieces_, handing out offsets that already count
 * the record area in front of it. Deliver copies only what was planned before it, so every piece
 * must be added first.
 */
#include "platform/spooler/SpoolBuffer.h"

#include <algorithm>

#include "platform/system/LastError.h"

namespace plat {

namespace {

constexpr size_t kRecordAlignment = alignof(std::max_align_t);

size_t RoundUp(size_t value, size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

SpoolBuffer::SpoolBuffer(size_t recordBytes) : start_(RoundUp(recordBytes, kRecordAlignment)) {}

size_t SpoolBuffer::Reserve(size_t count, size_t alignment) {
  // The offset in the whole buffer is aligned, not the index into pieces_: with start_ 32 and 5
  // bytes planned, alignment 2 gives offset 38, and resize zeroes the skipped byte.
  const size_t offset = RoundUp(start_ + pieces_.size(), alignment);
  pieces_.resize(offset - start_ + count);
  return offset;
}

size_t SpoolBuffer::AddText(std::u16string_view text) {
  const size_t offset = Reserve((text.size() + 1) * sizeof(WCHAR), alignof(WCHAR));
  BYTE* target = pieces_.data() + (offset - start_);
  if (!text.empty()) std::memcpy(target, text.data(), text.size() * sizeof(WCHAR));
  std::memset(target + text.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
  return offset;
}

size_t SpoolBuffer::AddOptionalText(std::u16string_view text) {
  return text.empty() ? kNone : AddText(text);
}

size_t SpoolBuffer::AddBytes(std::span<const BYTE> bytes) {
  if (bytes.empty()) return kNone;
  const size_t offset = Reserve(bytes.size(), kRecordAlignment);
  std::copy(bytes.begin(), bytes.end(), pieces_.begin() + (offset - start_));
  return offset;
}

DWORD SpoolBuffer::Needed() const { return static_cast<DWORD>(start_ + pieces_.size()); }

bool SpoolBuffer::Deliver(BYTE* buffer, DWORD size, DWORD* needed) const {
  if (needed) *needed = Needed();
  if (!buffer || size < Needed()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  // Clears the record area with its padding, so bytes that no later PutRecord covers read as zero.
  std::fill(buffer, buffer + start_, BYTE{0});
  std::copy(pieces_.begin(), pieces_.end(), buffer + start_);
  return true;
}

}  // namespace plat
