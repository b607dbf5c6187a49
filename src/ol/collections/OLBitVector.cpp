/*
 * Stores bits packed into a heap buffer that is null exactly when the vector has no bits. Spare
 * bits in the last byte may hold anything, because Fill, operator~ and Resize do not keep them
 * clear. Equals, CountSetBits and Hash therefore read through ValueByte, which masks them, and
 * IsAll passes the bit count to searches that ignore them. Single-bit access goes through
 * CheckIndex first.
 */
#include "ol/collections/OLBitVector.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "ol/collections/OLBitOperations.h"
#include "ol/errors/OLRaise.h"

namespace {

std::unique_ptr<uint8_t[]> NewBytes(uint32_t byteCount, uint8_t value) {
  if (byteCount == 0) return nullptr;
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[byteCount]);
  std::memset(bytes.get(), value, byteCount);
  return bytes;
}

std::unique_ptr<uint8_t[]> CopyBytes(const uint8_t* source, uint32_t byteCount) {
  std::unique_ptr<uint8_t[]> bytes = NewBytes(byteCount, 0);
  // An empty source may be a null pointer, which memcpy must not be given.
  if (byteCount != 0) std::memcpy(bytes.get(), source, byteCount);
  return bytes;
}

uint8_t FillByte(int value) { return value ? 0xFF : 0x00; }

}  // namespace

OLBitVector::OLBitVector(uint32_t n) : OLBitVector(n, 0) {}

OLBitVector::OLBitVector(uint32_t n, int value)
    : bytes_(NewBytes(ByteCountFor(n), FillByte(value))), bitCount_(n) {}

OLBitVector::OLBitVector(const uint8_t* bytes, uint32_t n)
    : bytes_(CopyBytes(bytes, ByteCountFor(n))), bitCount_(n) {}

OLBitVector::OLBitVector(const OLBitVector& other)
    : bytes_(CopyBytes(other.bytes_.get(), other.ByteCount())), bitCount_(other.bitCount_) {}

// Zeroing the source's count keeps it in step with its buffer, which is null after the move.
OLBitVector::OLBitVector(OLBitVector&& other) noexcept
    : bytes_(std::move(other.bytes_)), bitCount_(std::exchange(other.bitCount_, 0)) {}

OLBitVector::~OLBitVector() = default;

OLBitVector& OLBitVector::Assign(const OLBitVector& other) {
  // Equal pointers mean the same object or two empty vectors, and in both cases there is nothing
  // to copy.
  if (bytes_ == other.bytes_) return *this;
  bytes_ = CopyBytes(other.bytes_.get(), other.ByteCount());
  bitCount_ = other.bitCount_;
  return *this;
}

// Bit 10 is tested in byte 1 under the mask 0x04.
bool OLBitVector::TestBit(uint32_t i) const {
  return CheckIndex(i) && (bytes_[i / 8] & (1u << (i % 8))) != 0;
}

void OLBitVector::SetBit(uint32_t i) {
  if (CheckIndex(i)) bytes_[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
}

void OLBitVector::ClearBit(uint32_t i) {
  if (CheckIndex(i)) bytes_[i / 8] &= static_cast<uint8_t>(~(1u << (i % 8)));
}

void OLBitVector::Fill(int value) {
  if (bytes_) std::memset(bytes_.get(), FillByte(value), ByteCount());
}

uint8_t OLBitVector::LastByteMask() const {
  // A count of 12 gives 0x0F. A multiple of 8 needs its own case, since the shift formula would
  // give 0 and hide a full byte.
  return bitCount_ % 8 == 0 ? 0xFF : static_cast<uint8_t>((1u << (bitCount_ % 8)) - 1);
}

uint8_t OLBitVector::ValueByte(uint32_t i) const {
  return i == ByteCount() - 1 ? bytes_[i] & LastByteMask() : bytes_[i];
}

// Looks for a bit of the opposite value. An empty vector has none, so it answers true for either
// value.
bool OLBitVector::IsAll(int value) const {
  return (value ? OLFirstClearBit(bytes_.get(), bitCount_) : OLFirstSetBit(bytes_.get(), bitCount_)) < 0;
}

bool OLBitVector::Equals(const OLBitVector& other) const {
  if (bitCount_ != other.bitCount_) return false;
  for (uint32_t i = 0; i < ByteCount(); ++i) {
    if (ValueByte(i) != other.ValueByte(i)) return false;
  }
  return true;
}

uint32_t OLBitVector::CountSetBits() const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < ByteCount(); ++i) count += std::popcount(ValueByte(i));
  return count;
}

void OLBitVector::Resize(uint32_t n) {
  uint32_t oldBits = bitCount_;
  uint32_t oldBytes = ByteCount();
  uint32_t newBytes = ByteCountFor(n);
  // With an unchanged byte count the buffer stays: going from 12 bits to 9 keeps two bytes, and
  // the old bits 9 to 11 remain as spare bits.
  if (newBytes != oldBytes) {
    std::unique_ptr<uint8_t[]> bytes = NewBytes(newBytes, 0);
    if (bytes && bytes_) std::memcpy(bytes.get(), bytes_.get(), std::min(oldBytes, newBytes));
    bytes_ = std::move(bytes);
  }
  bitCount_ = n;
  // Bits left beyond the old count in its last byte must not show up as added bits.
  if (n > oldBits && oldBits % 8 != 0) {
    // Growing from 9 bits to 16 masks byte 1 with 0x01, so bits 9 to 15 start clear.
    bytes_[oldBits / 8] &= static_cast<uint8_t>((1u << (oldBits % 8)) - 1);
  }
}

// Starting from the count makes 8 zero bits hash differently from 16. Masked bytes keep the hash
// equal for vectors that Equals calls equal.
uint32_t OLBitVector::Hash() const {
  uint32_t hash = bitCount_;
  for (uint32_t i = 0; i < ByteCount(); ++i) hash = std::rotl(hash, 5) ^ ValueByte(i);
  return hash;
}

OLBitVector OLBitVector::operator~() const {
  OLBitVector result(*this);
  for (uint32_t i = 0; i < ByteCount(); ++i) result.bytes_[i] = static_cast<uint8_t>(~bytes_[i]);
  return result;
}

OLBitVector OLBitVector::Combined(const OLBitVector& other,
                                  void (*combine)(uint8_t*, const uint8_t*, uint32_t)) const {
  OLBitVector result(*this);
  if (bitCount_ != other.bitCount_) {
    ol::Raise<OLLogicError>(OLCollMessage_NEVECL(), bitCount_, other.bitCount_);
    return result;
  }
  // Equal bit counts guarantee that both buffers have the length passed here.
  combine(result.bytes_.get(), other.bytes_.get(), ByteCount());
  return result;
}

OLBitVector OLBitVector::operator&(const OLBitVector& other) const { return Combined(other, &OLBytesAnd); }
OLBitVector OLBitVector::operator|(const OLBitVector& other) const { return Combined(other, &OLBytesOr); }
OLBitVector OLBitVector::operator^(const OLBitVector& other) const { return Combined(other, &OLBytesXor); }

// Callers must still test the result, because false is returned if raising the error comes back
// here.
bool OLBitVector::CheckIndex(uint32_t i) const {
  if (i < bitCount_) return true;
  ol::RaiseIndexError(i, bitCount_);
  return false;
}
