/*
 * Compresses and expands bytes with a dictionary that both sides build in step, so it is never
 * stored. The encoder extends the current string while it is known, then emits its code and
 * defines the string one byte longer. The decoder makes the same entry one code later, when it
 * learns the next string's first byte. Width changes and restarts travel as codes in the data, so
 * the decoder follows them without counting.
 */
#include "settings/coders/GLzwCoder.h"

#include <new>
#include <span>

#include "settings/coders/GBitStream.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

GLzwCoder::GLzwCoder() : stack_(new uint8_t[kEntryCount]()) {}

GLzwCoder::~GLzwCoder() = default;

void GLzwCoder::FreeBanks() {
  for (auto& bank : banks_) bank.reset();
}

bool GLzwCoder::AllocateBanks() {
  FreeBanks();
  for (auto& bank : banks_) {
    bank.reset(new (std::nothrow) Bank{});
    if (!bank) {
      FreeBanks();
      return false;
    }
  }
  return true;
}

bool GLzwCoder::ResetDictionary() {
  if (!banks_[0]) return false;
  // Free entries are marked by -1 because 0 in a freshly zeroed bank would read as taken, and the
  // search for a slot would find none free.
  for (int32_t i = 0; i < kEntryCount; ++i) At(i).code = -1;
  RestartCodes();
  return true;
}

void GLzwCoder::RestartCodes() {
  nextCode_ = kFirstStringCode;
  width_ = kFirstWidth;
  maxCode_ = (1 << kFirstWidth) - 1;
}

// Prefix and shifted byte both stay below 32768, so the first slot is within the table. Prefix 65
// with byte 66 starts at 8513 and steps by 26510, wrapping to 17026. The search ends because the
// table size is prime, so the steps reach every slot, and at most 32509 strings are defined before
// a restart.
int32_t GLzwCoder::FindSlot(int32_t prefix, uint8_t byte) {
  int32_t slot = prefix ^ (int32_t{byte} << 7);
  const int32_t step = slot == 0 ? 1 : kEntryCount - slot;
  for (;;) {
    const Entry& entry = At(slot);
    if (entry.code == -1 || (entry.prefix == prefix && entry.suffix == byte)) return slot;
    slot -= step;
    if (slot < 0) slot += kEntryCount;
  }
}

bool GLzwCoder::EmitCode(GBitStream& bits, int32_t code) { return bits.PutBits(static_cast<uint32_t>(code), width_); }

void GLzwCoder::Widen() {
  ++width_;
  maxCode_ = maxCode_ * 2 + 1;
}

bool GLzwCoder::AfterNewString(GBitStream& bits) {
  // The full dictionary is tested first: at 32768 the width limit is passed too, and widening
  // would go beyond 15 bits. Either control code is emitted at the old width, which the decoder is
  // still using.
  if (nextCode_ > kLargestCode) {
    if (!EmitCode(bits, kResetCode)) return false;
    return ResetDictionary();
  }
  if (nextCode_ > maxCode_) {
    if (!EmitCode(bits, kWidenCode)) return false;
    Widen();
  }
  return true;
}

bool GLzwCoder::Encode(GByteInStream& input, GByteOutStream& output) {
  if (!AllocateBanks() || !ResetDictionary()) return false;
  GBitStream bits(output);
  const int first = input.GetByte();
  // Empty input starts with the end code, so it is written twice and the decoder stops at the
  // first.
  int32_t current = first < 0 ? kEndCode : first;
  bool written = true;
  for (int next = input.GetByte(); written && next >= 0; next = input.GetByte()) {
    const auto byte = static_cast<uint8_t>(next);
    const int32_t slot = FindSlot(current, byte);
    Entry& entry = At(slot);
    if (entry.code != -1) {
      current = entry.code;
      continue;
    }
    entry = Entry{nextCode_++, current, byte};
    written = EmitCode(bits, current) && AfterNewString(bits);
    current = byte;
  }
  written = written && EmitCode(bits, current) && EmitCode(bits, kEndCode);
  return bits.Close() && written;
}

bool GLzwCoder::WriteString(int32_t code, int32_t previous, uint8_t& firstByte, GByteOutStream& output) {
  // The string is gathered backwards from the end of the stack, so it ends up in order.
  int32_t top = kEntryCount;
  // The code may be the one the encoder has only just defined. Its string is the previous one plus
  // that string's own first byte, which firstByte still holds. "AAA" is sent as 65, 259, 256: at
  // 259 the decoder knows only 65 and writes "AA".
  if (code >= nextCode_) {
    stack_[static_cast<size_t>(--top)] = firstByte;
    code = previous;
  }
  while (code > 255) {
    // Every defined chain is shorter than the codes defined so far, so the stack holds it.
    if (top == 0) return false;
    const Entry& entry = At(code);
    stack_[static_cast<size_t>(--top)] = entry.suffix;
    code = entry.prefix;
  }
  if (top == 0) return false;
  stack_[static_cast<size_t>(--top)] = static_cast<uint8_t>(code);
  firstByte = static_cast<uint8_t>(code);
  return output.Write(std::span<const uint8_t>(stack_.get() + top, static_cast<size_t>(kEntryCount - top)));
}

// The decoder reads only entries it defined since the last restart, so the banks are
// allocated once and never cleared.
bool GLzwCoder::Decode(GByteInStream& input, GByteOutStream& output) {
  if (!banks_[0] && !AllocateBanks()) return false;
  GBitStream bits(input);
  for (;;) {
    // Each pass serves one dictionary. The first code after a restart must be a literal or the
    // end, as there is no previous string to extend.
    RestartCodes();
    uint32_t read = 0;
    if (!bits.GetBits(read, width_)) return false;
    if (static_cast<int32_t>(read) == kEndCode) return true;
    if (read > 255) return false;  // a string code before any string is defined
    int32_t previous = static_cast<int32_t>(read);
    uint8_t firstByte = static_cast<uint8_t>(read);
    if (!output.PutByte(firstByte)) return false;
    for (;;) {
      if (!bits.GetBits(read, width_)) return false;
      const auto code = static_cast<int32_t>(read);
      if (code == kEndCode) return true;
      if (code == kResetCode) break;
      if (code == kWidenCode) {
        if (width_ == kWidestWidth) return false;
        Widen();
        continue;
      }
      if (code > nextCode_ || (code == nextCode_ && nextCode_ > kLargestCode)) return false;
      if (!WriteString(code, previous, firstByte, output)) return false;
      // The new entry needs the first byte that WriteString has just found, so it is added after
      // the output. A full dictionary gains nothing more until the reset code.
      if (nextCode_ <= kLargestCode) {
        Entry& entry = At(nextCode_++);
        entry.prefix = previous;
        entry.suffix = firstByte;
      }
      previous = code;
    }
  }
}
