// The one rule drvhost reads a value of its command line by, at its edges: what is a
// number, in which base, and what its range lets through; what is a name on the machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "drvhost/CommandLineValue.h"

namespace {

using Base = CommandLineValue::Base;
// The ends of int64_t serve as range bounds in the rows below, so that a text one past either end,
// such as 9223372036854775808, must come back as out of range and not as a wrapped value.
constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
constexpr int64_t kMost = std::numeric_limits<int64_t>::max();

// Form is judged apart from range: "-1" against 0 to 65535 is a number out of range, while "+3" is
// no number at all. Digits too many for int64_t, such as 0x with eighteen f's, still count as a
// number out of range.
TEST(CommandLineValueTest, ANumberIsDecimalDigitsAloneWithinItsRange) {
  const struct {
    std::string text;
    // Both bounds are inclusive: 9999 passes 1 to 9999, and 10000 does not.
    CommandLineValue::Range range;
    Base base;
    std::optional<int64_t> value;
    // The start of the expected reason; empty for a text that is accepted.
    std::string why;
  } cases[] = {
      {"16", {1, 9999}, Base::Decimal, 16, ""},
      {"010", {1, 9999}, Base::Decimal, 10, ""},  // not the octal eight
      {"0009999", {1, 9999}, Base::Decimal, 9999, ""},
      {"0x10", {1, 9999}, Base::Decimal, std::nullopt, "not a number"},
      {" 3", {1, 9999}, Base::Decimal, std::nullopt, "not a number"},
      {"3 ", {1, 9999}, Base::Decimal, std::nullopt, "not a number"},
      {"+3", {1, 9999}, Base::Decimal, std::nullopt, "not a number"},
      {"", {1, 9999}, Base::Decimal, std::nullopt, "not a number"},
      {"-", {1, 9999}, Base::Decimal, std::nullopt, "not a number"},
      {"--3", {-9, 9}, Base::Decimal, std::nullopt, "not a number"},
      {"1-3", {1, 9999}, Base::Decimal, std::nullopt, "not a number"},
      {"\xD9\xA3", {1, 9999}, Base::Decimal, std::nullopt, "not a number"},  // an Arabic-Indic three
      {"0", {1, 9999}, Base::Decimal, std::nullopt, "out of range 1 to 9999"},
      {"10000", {1, 9999}, Base::Decimal, std::nullopt, "out of range 1 to 9999"},
      {"-1", {0, 65535}, Base::Decimal, std::nullopt, "out of range 0 to 65535"},
      {"-0", {0, 65535}, Base::Decimal, 0, ""},
      {"-32768", {-32768, 32767}, Base::Decimal, -32768, ""},
      {"9223372036854775807", {0, kMost}, Base::Decimal, kMost, ""},
      {"9223372036854775808", {0, kMost}, Base::Decimal, std::nullopt, "out of range 0 to 9223372036854775807"},
      {"-9223372036854775808", {kLeast, 0}, Base::Decimal, kLeast, ""},
      {"-9223372036854775809", {kLeast, 0}, Base::Decimal, std::nullopt, "out of range"},
      {"184467440737095516160000", {1, 9}, Base::Decimal, std::nullopt, "out of range 1 to 9"},
      {"0x10", {0, 99}, Base::DecimalOrHex, 16, ""},
      {"-0XfF", {-255, 0}, Base::DecimalOrHex, -255, ""},
      {"0x", {0, 99}, Base::DecimalOrHex, std::nullopt, "not a number (decimal, or hexadecimal after 0x)"},
      {"0x-1", {-9, 99}, Base::DecimalOrHex, std::nullopt, "not a number"},
      {"0xffffffffffffffffff", {0, 99}, Base::DecimalOrHex, std::nullopt, "out of range 0 to 99"},
      {"12", {0, 99}, Base::DecimalOrHex, 12, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const CommandLineValue::Number number = CommandLineValue::ReadNumber(c.text, c.range, c.base);
    // Comparing the optionals keeps a value of 0, as "-0" gives, apart from a refusal, which holds
    // no value.
    EXPECT_EQ(number.value, c.value);
    if (c.why.empty()) {
      EXPECT_EQ(number.why, "");
    } else {
      // rfind from position 0 can match only at the start, so this is a prefix test and a row may
      // leave out the end of a long message.
      EXPECT_EQ(number.why.rfind(c.why, 0), 0u) << number.why;
    }
  }
}

TEST(CommandLineValueTest, ANameOnTheMachineIsUtf8Text) {
  EXPECT_EQ(CommandLineValue::WhyNotAName("Office"), "");
  EXPECT_EQ(CommandLineValue::WhyNotAName("B\xC3\xBCro \xE2\x82\xAC"), "");
  EXPECT_EQ(CommandLineValue::WhyNotAName(""), "");  // an empty name is refused as empty, elsewhere
  // In turn: two bytes that UTF-8 never uses, a lead byte without its continuation, an overlong
  // form of "/", and the surrogate U+D800.
  for (const std::string bad : {"Bad\xFFUTF", "Bad\xFEUTF", "\xC3", "\xC0\xAF", "\xED\xA0\x80"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(CommandLineValue::WhyNotAName(bad).rfind("not UTF-8 text", 0), 0u);
  }
}

}  // namespace
