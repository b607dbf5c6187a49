/*
 * Takes a byte string apart with a single cursor that moves forward over exit sequences and "@PJL"
 * lines. Take advances only on a full match, so alternatives can be tried one after another at the
 * same place. The first failure stops the outer loop, and the lines read before it stay in the
 * result.
 */
#include "pipeline/pjl/PJLLineParser.h"

namespace pipeline::test {
namespace {

// Lower case is no word character: "set" gives an empty word, and "Set" ends after its first
// letter.
bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }
// Plain char may be signed. Without the cast a byte such as 0xE9 would be negative and pass for a
// control byte.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; }

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}

  PJLReading Read() {
    // Each pass either consumes at least the exit sequence or "@PJL", or fails, so the loop ends.
    while (reading_.ok && at_ < bytes_.size()) {
      if (bytes_.compare(at_, kUel.size(), kUel) == 0) {
        at_ += kUel.size();
        reading_.sequence.push_back("UEL");
      } else {
        ReadLine();
      }
    }
    return reading_;
  }

 private:
  void Fail(const std::string& why) {
    // Value can fail and ReadLine then goes on to look for CR LF, so the earlier reason must not
    // be overwritten.
    if (!reading_.ok) return;
    reading_.ok = false;
    reading_.error = why + " at byte " + std::to_string(at_);
  }
  bool Take(const std::string& text) {
    if (bytes_.compare(at_, text.size(), text) != 0) return false;
    at_ += text.size();
    return true;
  }
  std::string Word() {
    const size_t start = at_;
    while (at_ < bytes_.size() && IsWordChar(bytes_[at_])) ++at_;
    return bytes_.substr(start, at_ - start);
  }
  void SkipSpaces() {
    while (at_ < bytes_.size() && bytes_[at_] == ' ') ++at_;
  }
  // A quoted value, or a bare one up to the line end.
  void Value(PJLLine& line) {
    if (Take("\"")) {
      line.quoted = true;
      const size_t start = at_;
      while (at_ < bytes_.size() && bytes_[at_] != '"' && !IsControl(bytes_[at_])) ++at_;
      if (!Take("\"")) return Fail("unterminated quoted value");
      // The cursor is already past the closing quote. For "Doc" with start 10 it stands at 14, and
      // 14 - 10 - 1 gives 3 characters.
      line.value = bytes_.substr(start, at_ - start - 1);
      return;
    }
    const size_t start = at_;
    while (at_ < bytes_.size() && bytes_[at_] != ' ' && bytes_[at_] != '"' && !IsControl(bytes_[at_])) ++at_;
    line.value = bytes_.substr(start, at_ - start);
    if (line.value.empty()) Fail("empty value");
  }
  void ReadLine() {
    if (!Take("@PJL")) return Fail("line without @PJL");
    PJLLine line;
    if (Take(" ")) {
      line.command = Word();
      if (line.command.empty()) return Fail("no command word");
      if (line.command == "COMMENT") {
        if (!Take(" ")) return Fail("comment without text");
        Value(line);
      } else if (Take("=")) {
        Value(line);
      } else if (Take(" ")) {
        line.variable = Word();
        if (line.variable.empty()) return Fail("no variable");
        if (line.command == "SET" && Take("=")) {
          Value(line);
        } else {
          // Blanks around "=" are allowed here. A variable with no "=" is accepted too and keeps
          // an empty value.
          SkipSpaces();
          if (Take("=")) {
            SkipSpaces();
            Value(line);
          }
        }
      }
    }
    if (!Take("\r\n")) return Fail("line not ended by CR LF");
    reading_.sequence.push_back(line.variable.empty() ? line.command : line.command + " " + line.variable);
    reading_.lines.push_back(line);
  }

  const std::string& bytes_;
  size_t at_ = 0;
  PJLReading reading_;
};

}  // namespace

std::string PJLReading::ValueOf(const std::string& command, const std::string& variable) const {
  for (const PJLLine& line : lines) {
    if (line.command == command && line.variable == variable) return line.value;
  }
  return "<none>";
}

bool PJLReading::Has(const std::string& command, const std::string& variable) const {
  // A line that is present with an empty value still counts as there.
  return ValueOf(command, variable) != "<none>";
}

PJLReading ReadPJL(const std::string& bytes) { return Reader(bytes).Read(); }

}  // namespace pipeline::test
