#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/TextConversion.h"

namespace {

struct Sample {
  UINT codePage;
  std::string bytes;
  std::u16string text;
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {1252, "Caf\xE9 \x80", u"Café €"},
      {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет"},
      {1253, "\xE1\xE2\xE3", u"αβγ"},
      {932, "\x83\x65\x83\x58\x83\x67", u"テスト"},
      {936, "\xD6\xD0\xCE\xC4", u"中文"},
      {plat::kCodePageUtf8, "\xE2\x82\xAC x", u"€ x"},
  };
  return samples;
}

// Every sample both ways; also a strict decode that stops inside a double-byte
// character, which must leave nothing behind for the next conversion. Answers the
// number of wrong results.
int ConvertAllOnce() {
  int wrong = 0;
  for (const Sample& sample : Samples()) {
    std::u16string text;
    std::string bytes;
    if (!plat::MultiByteToUtf16(sample.codePage, sample.bytes, text) || text != sample.text) ++wrong;
    if (!plat::Utf16ToMultiByte(sample.codePage, sample.text, bytes) || bytes != sample.bytes) ++wrong;
  }
  std::u16string cut;
  if (plat::MultiByteToUtf16(932, "\x83\x65\x83", cut) || cut != u"テ") ++wrong;
  return wrong;
}

// Each thread converts in several code pages at once with the others; every result
// is checked, so a descriptor shared between threads or left in a bad state shows.
TEST(TextConversionTest, ConversionsOnManyThreadsAreAllRight) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&wrong] {
      for (int round = 0; round < kRounds; ++round) wrong += ConvertAllOnce();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// ASCII text converts to itself in every known code page, both ways; so does text
// with one character beyond ASCII added, apart from that character.
TEST(TextConversionTest, AsciiIsKeptInEveryCodePage) {
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  const std::u16string wide(ascii.begin(), ascii.end());
  for (UINT codePage : {437u, 850u, 852u, 866u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u,
                        1253u, 1254u, 1255u, 1256u, 1257u, 1258u, plat::kCodePageUtf8}) {
    SCOPED_TRACE(codePage);
    std::u16string decoded;
    std::string encoded;
    EXPECT_TRUE(plat::MultiByteToUtf16(codePage, ascii, decoded));
    EXPECT_EQ(decoded, wide);
    EXPECT_TRUE(plat::Utf16ToMultiByte(codePage, wide, encoded));
    EXPECT_EQ(encoded, ascii);
    EXPECT_TRUE(plat::Utf16ToMultiByte(codePage, wide + u"\u00A0", encoded));
    EXPECT_EQ(encoded.substr(0, ascii.size()), ascii);
  }
}

// An unknown code page fails even for ASCII text.
TEST(TextConversionTest, UnknownCodePageFailsForAsciiToo) {
  std::u16string decoded;
  std::string encoded;
  EXPECT_FALSE(plat::MultiByteToUtf16(12345, "abc", decoded));
  EXPECT_FALSE(plat::Utf16ToMultiByte(12345, u"abc", encoded));
}

}  // namespace
