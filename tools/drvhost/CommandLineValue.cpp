/*
 * Reads typed numbers and checks typed names, returning the reason for a refusal as text for the
 * caller to report. A number loses its sign and prefix, then passes through Magnitude, Signed and
 * the range check. A printer name must first decode as UTF-8, and only then is it held against the
 * spooler's rules.
 */
#include "CommandLineValue.h"

#include <algorithm>
#include <limits>

#include "platform/spooler/SpoolerSession.h"
#include "platform/text/TextConversion.h"

namespace {

constexpr std::string_view kHexPrefixes[] = {"0x", "0X"};

// The value of one digit in the base, or none when the character is no digit of it.
std::optional<unsigned> DigitValue(char c, unsigned base) {
  // 16 is no digit in either base, so a character that matches none of the ranges fails the check
  // below.
  unsigned value = 16;
  if (c >= '0' && c <= '9') value = static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') value = static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') value = static_cast<unsigned>(c - 'A' + 10);
  if (value >= base) return std::nullopt;
  return value;
}

// The magnitude the digits write, held at a ceiling past every range (so that a number of
// any length is out of range rather than wrapped); none when a character is no digit.
std::optional<uint64_t> Magnitude(std::string_view digits, unsigned base) {
  // One more than the magnitude of the lowest int64_t, so Signed refuses it with either sign.
  constexpr uint64_t kCeiling = (uint64_t{1} << 63) + 1;
  // Reached by an empty text, a lone "-" and a bare "0x".
  if (digits.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (const char c : digits) {
    const std::optional<unsigned> digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    // Dividing the ceiling avoids an overflow in the multiplication. Once held there, the value
    // stays, but the loop goes on, so a bad character later still makes the text "not a number".
    magnitude = magnitude > (kCeiling - *digit) / base ? kCeiling : magnitude * base + *digit;
  }
  return magnitude;
}

// The signed value of a sign and a magnitude; none past what an int64_t holds, which is past
// every range.
std::optional<int64_t> Signed(bool negative, uint64_t magnitude) {
  constexpr uint64_t kMost = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (magnitude <= kMost) return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  // The magnitude 2^63 fits no positive int64_t, so it cannot be cast and then negated as above.
  if (negative && magnitude == kMost + 1) return std::numeric_limits<int64_t>::min();
  return std::nullopt;
}

}  // namespace

CommandLineValue::Number CommandLineValue::ReadNumber(std::string_view text, Range range, Base base) {
  const bool negative = !text.empty() && text.front() == '-';
  // Only one '-' is taken, and before the prefix: "-0x10" reads as -16 where hexadecimal is
  // allowed, while "--5" is not a number.
  std::string_view digits = negative ? text.substr(1) : text;
  unsigned radix = 10;
  const auto hexPrefix = [&](std::string_view prefix) { return digits.substr(0, prefix.size()) == prefix; };
  if (base == Base::DecimalOrHex && std::any_of(std::begin(kHexPrefixes), std::end(kHexPrefixes), hexPrefix)) {
    digits.remove_prefix(2);
    radix = 16;
  }
  const std::optional<uint64_t> magnitude = Magnitude(digits, radix);
  if (!magnitude) {
    return {std::nullopt, base == Base::Decimal ? "not a number" : "not a number (decimal, or hexadecimal after 0x)"};
  }
  const std::optional<int64_t> value = Signed(negative, *magnitude);
  if (!value || *value < range.lowest || *value > range.highest) return {std::nullopt, "out of range " + RangeText(range)};
  return {value, {}};
}

std::string CommandLineValue::WhyNotAName(std::string_view text) {
  std::u16string decoded;
  if (plat::MultiByteToUtf16(plat::kCodePageUtf8, text, decoded)) return {};
  return "not UTF-8 text (the bytes written \\xNN are no character), as a name on the machine must be";
}

std::string CommandLineValue::WhyNotAPrinterName(std::string_view text) {
  if (std::string why = WhyNotAName(text); !why.empty()) return why;
  std::u16string name;
  // The result can be dropped because WhyNotAName has just decoded the same text successfully.
  static_cast<void>(plat::MultiByteToUtf16(plat::kCodePageUtf8, text, name));
  std::string forbidden;
  for (const char16_t unit : plat::kForbiddenInSpoolerNames) {
    forbidden += (forbidden.empty() ? "" : " ") + plat::ToUtf8(std::u16string(1, unit));
  }
  // The length counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as
  // two.
  if (name.size() > plat::Spooler::kMaxNameLength) {
    return "longer than a printer name may be: it has " + std::to_string(name.size()) + " characters, the most is " +
           std::to_string(plat::Spooler::kMaxNameLength);
  }
  for (const char16_t unit : name) {
    if (unit < 0x20) return "no printer name: it holds a control character, which a printer name may not hold";
    if (plat::kForbiddenInSpoolerNames.find(unit) != std::u16string_view::npos) {
      return "no printer name: it holds '" + plat::ToUtf8(std::u16string(1, unit)) + "', one of the characters " +
             forbidden + " that a printer name may not hold";
    }
  }
  return {};
}

std::string CommandLineValue::RangeText(Range range) {
  return std::to_string(range.lowest) + " to " + std::to_string(range.highest);
}
