#pragma once

#include <cstdint>

// A byte buffer with its length that is either owned (freed with the block) or lent,
// so that a buffer can be handed on or given away without copying. Owned buffers are
// allocated with new[].
class GDataBlock {
 public:
  GDataBlock(uint8_t* data, uint32_t length, int32_t owns) : data_(data), length_(length), owns_(owns) {}
  GDataBlock(const GDataBlock&) = delete;
  GDataBlock& operator=(const GDataBlock&) = delete;
  ~GDataBlock();

  // Borrowed.
  uint8_t* Data() const { return data_; }
  uint32_t Size() const { return length_; }
  int32_t Owns() const { return owns_; }

  // Hands a buffer to the caller, who owns it afterwards: null for length 0 or no buffer;
  // an owning block's own buffer (the block stops owning it but still points at it); a
  // lending block's bytes copied into a new buffer (null when memory runs out).
  uint8_t* Release();
  // A new block owning the buffer that Release gives, of the same length.
  GDataBlock* Transfer();
  // Copies lent bytes into a buffer of the block's own. 1, or 0 when memory runs out
  // (the block is then unchanged).
  int32_t MakeOwned();

 private:
  uint8_t* CopyOfBytes() const;

  uint8_t* data_;
  uint32_t length_;
  int32_t owns_;
};
