#pragma once

#include <cstdint>
#include <memory>

// A packed vector of bits: bit i lives in byte i / 8 under the mask 1 << (i % 8). Bits of
// the last byte beyond the count are not part of the value.
class OLBitVector {
 public:
  explicit OLBitVector(uint32_t n);
  // Every byte 0xFF when value is non-zero, else 0.
  OLBitVector(uint32_t n, int value);
  // Copies (n + 7) / 8 bytes.
  OLBitVector(const uint8_t* bytes, uint32_t n);
  OLBitVector(const OLBitVector& other);
  // Leaves the source an empty vector of 0 bits.
  OLBitVector(OLBitVector&& other) noexcept;
  OLBitVector& operator=(const OLBitVector& other) { return Assign(other); }
  ~OLBitVector();

  OLBitVector& Assign(const OLBitVector& other);

  uint32_t BitCount() const { return bitCount_; }
  uint32_t ByteCount() const { return ByteCountFor(bitCount_); }
  const uint8_t* Bytes() const { return bytes_.get(); }

  // Bit access; an index not below the count raises an index error (reading gives false,
  // writing changes nothing).
  bool TestBit(uint32_t i) const;
  void SetBit(uint32_t i);
  void ClearBit(uint32_t i);

  void Fill(int value);
  bool IsAll(int value) const;
  bool Equals(const OLBitVector& other) const;
  uint32_t CountSetBits() const;
  // Added bits are clear.
  void Resize(uint32_t n);
  uint32_t Hash() const;

  OLBitVector operator~() const;
  // The counts must be equal, else [NEVECL] is raised and the result is a copy of the
  // left operand.
  OLBitVector operator&(const OLBitVector& other) const;
  OLBitVector operator|(const OLBitVector& other) const;
  OLBitVector operator^(const OLBitVector& other) const;

  // Raises an index error for an index not below the count; true when the index is valid.
  bool CheckIndex(uint32_t i) const;

 private:
  static uint32_t ByteCountFor(uint32_t bits) { return static_cast<uint32_t>((uint64_t{bits} + 7) / 8); }
  // The bits of the last byte that belong to the value.
  uint8_t LastByteMask() const;
  // The byte at i with bits beyond the count cleared.
  uint8_t ValueByte(uint32_t i) const;
  OLBitVector Combined(const OLBitVector& other,
                       void (*combine)(uint8_t*, const uint8_t*, uint32_t)) const;

  std::unique_ptr<uint8_t[]> bytes_;
  uint32_t bitCount_;
};
