/*
 * Tests an LZW coder both by round trips and against code sequences written by hand. LzwEncode and
 * LzwDecode run the coder over byte streams, while Codes packs chosen codes at chosen bit widths,
 * so a test can state what the encoder must emit or feed the decoder sequences no encoder would
 * produce. Codes start 9 bits wide, and encoder and decoder must change width and restart the
 * dictionary at the same points, or all later codes are misread.
 */
#include "settings/coders/GLzwCoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "settings/coders/GBitStream.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& plain) {
  GLzwCoder coder;
  GByteInStream input(plain);
  GByteOutStream output;
  EXPECT_TRUE(coder.Encode(input, output));
  return output.Bytes();
}

// The bytes are kept beside the result because a failed decode still leaves the output it had
// produced.
struct Decoded {
  bool ok;
  std::vector<uint8_t> bytes;
};

Decoded LzwDecode(const std::vector<uint8_t>& packed) {
  GLzwCoder coder;
  GByteInStream input(packed);
  GByteOutStream output;
  const bool ok = coder.Decode(input, output);
  return {ok, output.Bytes()};
}

// Codes written at given widths, as the encoder would lay them out.
std::vector<uint8_t> Codes(const std::vector<std::pair<uint32_t, int>>& codes) {
  GByteOutStream output;
  {
    // The inner scope ends the bit stream before the bytes are read, and Close must come first so
    // that a partly filled last byte is included.
    GBitStream bits(output);
    for (const auto& [code, width] : codes) EXPECT_TRUE(bits.PutBits(code, width));
    EXPECT_TRUE(bits.Close());
  }
  return output.Bytes();
}

TEST(GLzwCoder, SmallInputsEncodeToPinnedBytesAndDecodeBack) {
  struct Case {
    std::string plain;
    std::vector<uint8_t> packed;
  };
  // Two 9-bit codes make 18 bits, padded to three bytes: 65 and 256 are 001000001 100000000, which
  // gives 20 C0 00. In "AAAA" the decoder meets 259 before its entry is complete, and resolves it
  // as the previous string plus that string's own first byte, "AA".
  const Case cases[] = {
      {"", {0x80, 0x40, 0x00}},                // 256, 256
      {"A", {0x20, 0xC0, 0x00}},               // 65, 256
      {"AAAA", {0x20, 0xC0, 0xC8, 0x30, 0x00}},  // 65, 259, 65, 256: 259 read while being defined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(LzwEncode(Bytes(c.plain)), c.packed);
    const Decoded decoded = LzwDecode(c.packed);
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.bytes, Bytes(c.plain));
  }
}

TEST(GLzwCoder, LongInputsWidenTheCodesAndRestartTheDictionary) {
  std::mt19937 random(7);
  std::string text;
  while (text.size() < 3000) text += "the quick brown fox " + std::to_string(random() % 1000) + " ";
  std::vector<uint8_t> noise(200000);
  for (auto& byte : noise) byte = static_cast<uint8_t>(random() % 64);
  // The run of 'x' matches a string one byte longer each time, so about 447 codes cover it (447 *
  // 448 / 2 = 100128), nearly all read while being defined. The noise has few repeats and needs
  // far more codes, enough to fill the dictionary.
  for (const auto& plain : {Bytes(text), noise, std::vector<uint8_t>(100000, 'x')}) {
    const std::vector<uint8_t> packed = LzwEncode(plain);
    const Decoded decoded = LzwDecode(packed);
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.bytes, plain);
  }
}

TEST(GLzwCoder, TheEncoderWidensAfterTheTwoHundredFiftyThirdString) {
  // 254 distinct pairs: bytes 0,1,...,254 each start one new string.
  std::vector<uint8_t> plain;
  for (int i = 0; i < 255; ++i) plain.push_back(static_cast<uint8_t>(i));
  std::vector<std::pair<uint32_t, int>> codes;
  // Each code written adds one string, starting at 259, so code 252 adds number 511, the last that
  // fits in 9 bits. The widening code itself still goes out at 9 bits, and 253 is the first code
  // at 10.
  for (uint32_t i = 0; i < 253; ++i) codes.push_back({i, 9});
  codes.push_back({GLzwCoder::kWidenCode, 9});
  codes.push_back({253, 10});
  codes.push_back({254, 10});
  codes.push_back({GLzwCoder::kEndCode, 10});
  EXPECT_EQ(LzwEncode(plain), Codes(codes));
}

TEST(GLzwCoder, TheDecoderFollowsWideningAndRestartCodes) {
  // The reset is read at 10 bits and brings the width back to 9. It also empties the dictionary:
  // the first string code now means "CC", where a surviving "AB" would have given "ABCAB".
  const Decoded decoded = LzwDecode(Codes({{'A', 9},
                                        {GLzwCoder::kWidenCode, 9},
                                        {'B', 10},
                                        {GLzwCoder::kResetCode, 10},
                                        {'C', 9},
                                        {GLzwCoder::kFirstStringCode, 9},
                                        {GLzwCoder::kEndCode, 9}}));
  EXPECT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.bytes, Bytes("ABCCC"));
}

TEST(GLzwCoder, BadStreamsAreRefusedKeepingWhatWasDecoded) {
  std::vector<uint8_t> truncated = LzwEncode(Bytes("hello hello hello"));
  // The full stream is 12 codes, 108 bits in 14 bytes. The 12 bytes left hold ten whole codes, and
  // the tenth stands for "hel".
  truncated.resize(truncated.size() - 2);
  std::vector<std::pair<uint32_t, int>> tooWide = {{'A', 9}};
  // Six of these seven codes raise the width from 9 to 15; the seventh asks for 16 and must be
  // refused.
  for (int width = 9; width <= 15; ++width) tooWide.push_back({GLzwCoder::kWidenCode, width});
  struct Case {
    const char* name;
    std::vector<uint8_t> packed;
    std::string kept;
  };
  // After 'A' the next free code is 259, so 260 cannot be resolved. A string code in first place
  // has no previous string to build on.
  const Case cases[] = {
      {"no end code", truncated, "hello hello hel"},
      {"empty", {}, ""},
      {"code past the next free code", Codes({{'A', 9}, {260, 9}, {GLzwCoder::kEndCode, 9}}), "A"},
      {"string code first", Codes({{GLzwCoder::kFirstStringCode, 9}, {GLzwCoder::kEndCode, 9}}), ""},
      {"widening past 15 bits", Codes(tooWide), "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = LzwDecode(c.packed);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.bytes, Bytes(c.kept));
  }
}

TEST(GLzwCoder, DecodingIntoAFullBufferFailsWithoutOverrunningIt) {
  GLzwCoder coder;
  GByteInStream input(LzwEncode(Bytes("abcdefgh")));
  // A stream built over a vector does not grow past it, so four of the eight decoded bytes fit and
  // are kept.
  GByteOutStream output{std::vector<uint8_t>(4, 0xEE)};
  EXPECT_FALSE(coder.Decode(input, output));
  EXPECT_EQ(output.Bytes(), Bytes("abcd"));
}

}  // namespace
