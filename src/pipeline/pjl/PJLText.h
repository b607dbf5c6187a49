#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// PJL text as the job header and the end-of-job lines are built: the universal exit
// language, "@PJL" command lines and "@PJL SET" lines, each ending in CR LF. A set line
// whose value is empty is not written: a bare "@PJL SET X=" would ask the printer for a
// value it has no text for.
class PJLText {
 public:
  static constexpr std::string_view kUel = "\x1B%-12345X";
  static constexpr std::string_view kLineEnd = "\r\n";

  void Uel() { text_ += kUel; }
  // "@PJL " + body + CR LF.
  void Command(std::string_view body);
  // "@PJL SET " + variable + "=" + value + CR LF; nothing when the value is empty.
  void Set(std::string_view variable, std::string_view value);
  // "@PJL SET " + body + CR LF, for a body that holds its own variable and value.
  void SetLine(std::string_view body);
  void Raw(std::string_view text) { text_ += text; }
  // The text within double quotes.
  static std::string Quoted(std::string_view value);

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Whether the text may stand between double quotes in a PJL line: no control byte
// (TAB excepted) and no double quote, so that it can neither end the line nor the value.
bool IsPJLSafe(std::string_view text);
// The text when it is PJL-safe, else the empty text (or `replacement`).
std::string PJLSafeOr(std::string_view text, std::string_view replacement = {});
// The checksum of the usage line: CRC-16 with the reflected polynomial 0xA001, initial
// value 0, low bit first; a result of 0 is given as 0xFFFF.
uint16_t UsageChecksum(std::string_view text);
// The first `maxUnits` UTF-16 units of the text as UTF-8, a surrogate pair never split
// (a pair that does not fit is left out whole); an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text, size_t maxUnits);
// Each character's low 7 bits in lower-case hexadecimal without leading zeros.
std::string HexCodes(std::string_view text);
// The text of the table's entry for the value; empty without one.
std::string TableText(std::initializer_list<std::pair<int32_t, const char*>> table, int32_t value);
// Whether a setting was read and is not 0.
bool IsSettingOn(const std::optional<int32_t>& value);
