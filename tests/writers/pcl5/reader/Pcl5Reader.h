#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A reader of PCL 5 streams with their vector-language parts, written for the tests from
// the languages' public syntax and sharing nothing with the writer under test. It splits a
// stream into commands: escape sequences (two-character ones, and parameterized ones split
// into one command per parameter of a combined sequence, with the data that data commands
// announce), printable text, control codes and PJL lines after a universal exit; between
// ESC%#B and ESC%#A (or a reset) the vector language's instructions with their parameters,
// label text up to the label terminator and the decoded coordinates of PE. A stream that
// breaks the syntax, or announces more data than it holds, stops the parse with an error
// that names the byte where it went wrong.
namespace pcl5test {

enum class Language { kPcl, kVector };

// One element of a PE instruction.
struct EncodedItem {
  enum class Kind { kPoint, kPen, kFractionBits, kSevenBit };
  Kind kind = Kind::kPoint;
  double x = 0;  // kPoint: the coordinates, scaled by the fraction bits in force
  double y = 0;
  bool penUp = false;     // kPoint: preceded by "<"
  bool absolute = false;  // kPoint: preceded by "="
  int64_t value = 0;      // kPen: the pen; kFractionBits: the bit count
};

struct Command {
  enum class Kind {
    kEscape,   // ESC sequence: name "ESC E" or "ESC&uD", value as written, data of data commands
    kText,     // a run of printable bytes (in data)
    kControl,  // one control byte (name "CR", "LF", ... or "CTL 0x07")
    kPjl,      // one PJL line after a universal exit (in data, without its line end)
    kVector,   // a vector instruction: name the upper-case mnemonic, parameters as written
    kLabel,    // LB: the text without its terminator (in data)
    kEncoded,  // PE: its items
  };
  Kind kind = Kind::kEscape;
  std::string name;
  std::string value;                    // kEscape: the value field as written ("-12345", "0.5", "")
  std::vector<uint8_t> data;            // data bytes, text bytes, label text or PJL line
  bool carriesData = false;             // kEscape: a data command (its data may be empty)
  std::vector<std::string> parameters;  // kVector: each parameter as written
  std::vector<EncodedItem> items;       // kEncoded
  size_t offset = 0;                    // first byte of the command in the stream
  size_t length = 0;                    // bytes it spans (a combined sequence's first command
                                        // spans the escape and its parameter)

  // The value field or a parameter as a number (0 for an empty value field).
  double Number() const;
  double Parameter(size_t index) const;
  // The readable form: "ESC&u600D", "ESC*c3W <01 02 03>", "TEXT \"abc\"", "CR", "PM0",
  // "SC0,0.5000,0,1", "LB \"text\"", "PE =<1200,300 0,0 10,-3".
  std::string ToString() const;
};

struct Parsed {
  std::vector<Command> commands;
  std::string error;  // empty when the whole stream was read
  size_t errorOffset = 0;
  Language endLanguage = Language::kPcl;  // the language the stream ends in

  bool ok() const { return error.empty(); }
  // The readable form of every command, in order.
  std::vector<std::string> Lines() const;
  // The commands' names in order ("ESC E", "ESC*tR", "PM", "PE", "TEXT", ...).
  std::vector<std::string> Names() const;
  // How many commands carry the name; the first of them (null when none).
  size_t Count(std::string_view name) const;
  const Command* Find(std::string_view name) const;
};

// Reads the whole stream, which starts in the given language.
Parsed Parse(std::span<const uint8_t> bytes, Language start = Language::kPcl);
inline Parsed Parse(std::string_view bytes, Language start = Language::kPcl) {
  return Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), start);
}
// One command a line, and the error as a last line "ERROR at byte N: ...".
std::string Dump(const Parsed& parsed);

}  // namespace pcl5test
