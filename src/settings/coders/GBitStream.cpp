/*
 * Packs single bits into bytes for an output stream, or unpacks them from an input stream; the
 * constructor fixes the direction. Writing fills one byte through a moving mask and passes it on
 * when the mask runs out. Reading takes whole bytes into a pending word and serves values from its
 * low end. A writer has to be closed, explicitly or by the destructor, for its last partial byte
 * to reach the output.
 */
#include "settings/coders/GBitStream.h"

#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

GBitStream::GBitStream(GByteInStream& input) : input_(&input) {}

GBitStream::GBitStream(GByteOutStream& output) : output_(&output) {}

GBitStream::~GBitStream() { (void)Close(); }

bool GBitStream::PutBit(bool bit) {
  if (output_ == nullptr || !good_) return false;
  if (bit) byte_ |= mask_;
  mask_ >>= 1;
  if (mask_ == 0) {
    good_ = output_->PutByte(byte_);
    byte_ = 0;
    mask_ = kFirstBitMask;
  }
  return good_;
}

bool GBitStream::PutBits(uint32_t value, int width) {
  for (int bit = width - 1; bit >= 0; --bit) {
    if (!PutBit(((value >> bit) & 1U) != 0)) return false;
  }
  return true;
}

bool GBitStream::GetBit(bool& bit) {
  uint32_t value = 0;
  const bool got = GetBits(value, 1);
  bit = value != 0;
  return got;
}

bool GBitStream::GetBitsFromInput(uint32_t& value, int width) {
  value = 0;
  // Wider values are read as two parts, high part first: a 32-bit read takes 8 bits and then 24.
  if (width > kWidestRead) {
    uint32_t low = 0;
    if (!GetBits(value, width - kWidestRead) || !GetBits(low, kWidestRead)) return false;
    value = (value << kWidestRead) | low;
    return true;
  }
  if (input_ == nullptr || !good_) return false;
  while (pendingBits_ < width) {
    const int next = input_->GetByte();
    if (next < 0) {
      // Nothing more is read once the data has ended, not even bits still pending.
      good_ = false;
      pendingBits_ = 0;
      return false;
    }
    // At most 23 bits are unread here, so one more byte makes 31 and none is shifted out. A 9-bit
    // read with nothing pending takes two bytes and leaves 7 bits for the next call.
    pending_ = (pending_ << 8) | static_cast<uint32_t>(next);
    pendingBits_ += 8;
  }
  pendingBits_ -= width;
  value = (pending_ >> pendingBits_) & ((1U << width) - 1U);
  return true;
}

bool GBitStream::Close() {
  if (output_ == nullptr) return true;
  bool closed = true;
  // A moved mask means bits are waiting: after 1, 0, 1 the byte put is 0xA0.
  if (mask_ != kFirstBitMask) {
    closed = good_ && output_->PutByte(byte_);
    byte_ = 0;
    mask_ = kFirstBitMask;
  }
  output_->Flush();
  output_ = nullptr;
  return closed;
}
