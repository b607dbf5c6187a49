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
  if (input_ == nullptr || !good_) return false;
  if (mask_ == kFirstBitMask) {
    const int next = input_->GetByte();
    if (next < 0) {
      good_ = false;
      return false;
    }
    byte_ = static_cast<uint8_t>(next);
  }
  bit = (byte_ & mask_) != 0;
  mask_ >>= 1;
  if (mask_ == 0) mask_ = kFirstBitMask;
  return true;
}

bool GBitStream::GetBits(uint32_t& value, int width) {
  value = 0;
  for (int i = 0; i < width; ++i) {
    bool bit = false;
    if (!GetBit(bit)) return false;
    value = (value << 1) | (bit ? 1U : 0U);
  }
  return true;
}

bool GBitStream::Close() {
  if (output_ == nullptr) return true;
  bool closed = true;
  if (mask_ != kFirstBitMask) {
    closed = good_ && output_->PutByte(byte_);
    byte_ = 0;
    mask_ = kFirstBitMask;
  }
  output_->Flush();
  output_ = nullptr;
  return closed;
}
