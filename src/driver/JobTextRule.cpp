/*
 * Cuts a job text down to its leading plain characters and upper-cases them.
 */
#include "driver/JobTextRule.h"

namespace driver {
namespace {

constexpr char16_t kFirstPlain = 32;
constexpr char16_t kLastPlain = 126;

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

bool IsPlainJobChar(char16_t c) { return c >= kFirstPlain && c <= kLastPlain && c != u'"'; }

std::u16string PlainJobPrefix(std::u16string_view text) {
  std::u16string result;
  for (const char16_t c : text) {
    // The first unfit character ends the text and is not skipped: ab"cd gives AB, never ABCD.
    if (result.size() == kJobTextMaxLength || !IsPlainJobChar(c)) break;
    result.push_back(UpperAscii(c));
  }
  return result;
}

}  // namespace driver
