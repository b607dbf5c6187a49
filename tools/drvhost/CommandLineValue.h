#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one rule by which drvhost reads the values typed on its command line, for every
// option and argument alike (the parser's options, `devmode --set`, `call`):
// - a number is decimal digits, after a '-' when it is negative: no blank, no '+', no other
//   base (a 0x prefix only where the usage names it), leading zeros meaning nothing; one
//   that cannot be read is "not a number", one past its range "out of range 1 to 9999";
// - a text that becomes a name on the machine (a printer's, a model's, a form's) is UTF-8:
//   its bytes would otherwise reach the machine as U+FFFD, and two names of different
//   bytes would name one printer; a new printer's name keeps the spooler's rules too.
class CommandLineValue {
 public:
  struct Range {
    int64_t lowest;
    int64_t highest;
  };
  // Whether a number may also be written in hexadecimal after 0x (the arguments of `call`,
  // raw words of the entry points, whose usage says so).
  enum class Base { Decimal, DecimalOrHex };

  // A number read: its value, or why it cannot be read ("not a number", "out of range 1 to
  // 9999").
  struct Number {
    std::optional<int64_t> value;
    std::string why;
  };
  [[nodiscard]] static Number ReadNumber(std::string_view text, Range range, Base base = Base::Decimal);

  // Why the text cannot be a name on the machine, or an empty text when it can be one.
  [[nodiscard]] static std::string WhyNotAName(std::string_view text);
  // Why the text cannot name a new printer, naming the rule it breaks (not UTF-8, too long,
  // a control character, one of the characters the spooler keeps for itself), or an empty
  // text when it can.
  [[nodiscard]] static std::string WhyNotAPrinterName(std::string_view text);

  // "1 to 9999".
  [[nodiscard]] static std::string RangeText(Range range);
};
