#pragma once

#include <array>
#include <cstdint>
#include <memory>

class GBitStream;
class GByteInStream;
class GByteOutStream;

// LZW coder with codes of 9 to 15 bits. Codes 0-255 are literal bytes, 256 ends the data,
// 257 widens the codes by one bit, 258 starts the dictionary again; strings get codes from
// 259 up to 32767. The dictionary lives in fixed banks of 256 entries rather than one large
// block; the encoder addresses it by hash slot, the decoder by code.
class GLzwCoder {
 public:
  static constexpr int32_t kEndCode = 256;
  static constexpr int32_t kWidenCode = 257;
  static constexpr int32_t kResetCode = 258;
  static constexpr int32_t kFirstStringCode = 259;
  static constexpr int32_t kLargestCode = 32767;
  static constexpr int kFirstWidth = 9;
  static constexpr int kWidestWidth = 15;
  static constexpr int32_t kEntryCount = 35023;  // prime, for the hash probe
  static constexpr int32_t kBankSize = 256;
  static constexpr int32_t kBankCount = (kEntryCount + kBankSize - 1) / kBankSize;

  GLzwCoder();
  GLzwCoder(const GLzwCoder&) = delete;
  GLzwCoder& operator=(const GLzwCoder&) = delete;
  ~GLzwCoder();

  // Allocates every bank afresh, zeroed; true when they all exist.
  [[nodiscard]] bool AllocateBanks();
  // Marks every entry free and restarts the codes at 259 and 9 bits; false without banks.
  [[nodiscard]] bool ResetDictionary();
  // True when the whole input and the end code were written and the bits closed cleanly.
  [[nodiscard]] bool Encode(GByteInStream& input, GByteOutStream& output);
  // True when the end code was read. A stream that ends before it, a code that is neither
  // defined nor the one being defined, a widening past 15 bits or a failed output is
  // refused with false.
  [[nodiscard]] bool Decode(GByteInStream& input, GByteOutStream& output);

 private:
  struct Entry {
    int32_t code;
    int32_t prefix;
    uint8_t suffix;
  };
  using Bank = std::array<Entry, kBankSize>;

  // Restarts the codes at 259 and 9 bits, leaving the entries as they are.
  void RestartCodes();
  Entry& At(int32_t index) { return (*banks_[static_cast<size_t>(index / kBankSize)])[static_cast<size_t>(index % kBankSize)]; }
  [[nodiscard]] int32_t FindSlot(int32_t prefix, uint8_t byte);
  [[nodiscard]] bool EmitCode(GBitStream& bits, int32_t code);
  // After a new string: restart or widen when its code reached the width's limit.
  [[nodiscard]] bool AfterNewString(GBitStream& bits);
  void Widen();
  // Writes the string of a code to the output; the string's first byte goes to firstByte.
  [[nodiscard]] bool WriteString(int32_t code, int32_t previous, uint8_t& firstByte, GByteOutStream& output);
  void FreeBanks();

  std::array<std::unique_ptr<Bank>, kBankCount> banks_;
  std::unique_ptr<uint8_t[]> stack_;
  int32_t nextCode_ = kFirstStringCode;
  int width_ = kFirstWidth;
  int32_t maxCode_ = (1 << kFirstWidth) - 1;
};
