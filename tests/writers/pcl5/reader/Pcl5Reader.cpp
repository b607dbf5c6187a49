/*
 * Splits a PCL 5 byte stream into a flat list of commands and turns commands back into readable
 * text. Parse looks at the cursor's language before each item and hands the item to the PCL reader
 * here or to ReadVectorItem. Escape sequences go through ReadEscapeSequence, which may switch that
 * language for what follows. Between items the cursor carries the language, the label terminator
 * and whether PJL lines may come next. A reader that cannot go on reports through the cursor's
 * Fail, and the commands completed before that point are kept.
 */
#include "writers/pcl5/reader/Pcl5Reader.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "writers/pcl5/reader/ReaderCursor.h"

namespace pcl5test {
namespace {

// The parameterized sequences that carry data: the value field counts the bytes that follow
// the parameter character. Keyed by parameter character, group character and the upper-case
// form of the parameter.
struct DataCommandKey {
  char parameter;
  char group;
  char final;
};
constexpr DataCommandKey kPclDataCommands[] = {
    {'*', 'b', 'W'},  // raster row
    {'*', 'b', 'V'},  // raster plane
    {'*', 'c', 'W'},  // user-defined pattern
    {')', 's', 'W'},  // font header
    {'(', 's', 'W'},  // character data
    {'*', 'v', 'W'},  // configure image data
    {'*', 'g', 'W'},  // configure raster data
    {'*', 'm', 'W'},  // dither matrix
    {'*', 'l', 'W'},  // colour lookup tables
    {'*', 'i', 'W'},  // viewing illuminant
    {'*', 'o', 'W'},  // driver configuration
    {'&', 'n', 'W'},  // alphanumeric id
    {'&', 'b', 'W'},  // configuration data
    {'&', 'p', 'X'},  // transparent print data
    {'&', 'a', 'W'},  // logical page definition
};

// A data command missing from the table would have its data bytes read as text, controls and
// escape sequences, so each command that carries data needs its row.
bool PclIsDataCommand(char parameter, char group, char final) {
  for (const DataCommandKey& key : kPclDataCommands) {
    if (key.parameter == parameter && key.group == group && key.final == final) return true;
  }
  return false;
}

bool PclIsDigit(int c) { return c >= '0' && c <= '9'; }
bool PclIsParameterCharacter(int c) { return c >= 0x21 && c <= 0x2F; }
// The same range serves for the group character and for a parameter character that lets the
// sequence go on. It lies 0x20 above the terminators, so case decides: "l" (0x6C) continues a
// sequence, "L" (0x4C) ends it.
bool PclIsGroupCharacter(int c) { return c >= 0x60 && c <= 0x7E; }
bool PclIsTerminator(int c) { return c >= 0x40 && c <= 0x5E; }
bool PclIsTwoCharacterFinal(int c) { return c >= 0x30 && c <= 0x7E; }

std::string PclHexByte(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// Reads a value field: an optional sign, digits, an optional point and digits. False when
// a sign or point stands without a digit.
bool PclReadValueField(ReaderCursor& cursor, std::string& value) {
  const size_t start = cursor.At();
  if (cursor.PeekAt(0) == '+' || cursor.PeekAt(0) == '-') value += static_cast<char>(cursor.Take());
  bool digits = false;
  while (PclIsDigit(cursor.PeekAt(0))) {
    value += static_cast<char>(cursor.Take());
    digits = true;
  }
  if (cursor.PeekAt(0) == '.') {
    value += static_cast<char>(cursor.Take());
    while (PclIsDigit(cursor.PeekAt(0))) {
      value += static_cast<char>(cursor.Take());
      digits = true;
    }
  }
  // An empty field passes, as do "5." and ".5"; a lone "-" or "." does not.
  if (!value.empty() && !digits) return cursor.Fail(start, "a value field without digits");
  return true;
}

// The byte count of a data command: a whole number without a sign or point.
bool PclDataCount(const std::string& value, size_t& count) {
  count = 0;
  for (char c : value) {
    if (!PclIsDigit(c)) return false;
    // Tested before each multiplication, so a long run of digits is refused before the count can
    // wrap around. An empty value gives a count of 0.
    if (count > (size_t{1} << 40)) return false;
    count = count * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

// The commands that the vector language passes through: the return to PCL, the reset and
// the universal exit.
bool PclAllowedInVector(const Command& command) {
  return command.name == "ESC%A" || command.name == "ESC E" || command.name == "ESC%X";
}

// Called only once a command has been read whole and accepted. ESC%B and ESC%A switch whatever
// their value, while ESC%X counts as the universal exit only with -12345; that exit also lets PJL
// lines follow.
void PclApplyLanguageSwitch(ReaderCursor& cursor, const Command& command) {
  if (command.name == "ESC%B") {
    cursor.language = Language::kVector;
  } else if (command.name == "ESC%A") {
    cursor.language = Language::kPcl;
  } else if (command.name == "ESC E") {
    cursor.language = Language::kPcl;
    cursor.labelTerminator = kDefaultLabelTerminator;
  } else if (command.name == "ESC%X" && command.value == "-12345") {
    cursor.language = Language::kPcl;
    cursor.afterUniversalExit = true;
  }
}

// Splits a combined sequence into one command for each parameter character, all sharing the
// prefix. ESC&l1o2A becomes ESC&lO with value 1 and ESC&lA with value 2; the second command starts
// at the byte after the "o".
bool PclReadParameterized(ReaderCursor& cursor, size_t start, const Language entered) {
  const char parameter = static_cast<char>(cursor.Take());
  char group = 0;
  // The group character is optional: in ESC%0A a digit follows the "%", so group stays 0 and the
  // name becomes ESC%A.
  if (PclIsGroupCharacter(cursor.PeekAt(0))) group = static_cast<char>(cursor.Take());
  size_t commandStart = start;
  for (;;) {
    std::string value;
    if (!PclReadValueField(cursor, value)) return false;
    if (cursor.AtEnd()) return cursor.Fail(start, "an escape sequence cut off before its parameter character");
    const int raw = cursor.Peek();
    const bool last = PclIsTerminator(raw);
    if (!last && !PclIsGroupCharacter(raw))
      return cursor.Fail(cursor.At(), "an escape sequence with " + PclHexByte(cursor.Peek()) +
                                          " where its parameter character belongs");
    cursor.Skip(1);
    // A continuing character is stored in its upper-case form, so a command has the same name
    // wherever it stands in a combined sequence.
    const char final = static_cast<char>(last ? raw : raw - 0x20);
    Command& command = cursor.Add(Command::Kind::kEscape, commandStart);
    command.name = std::string("ESC") + parameter + (group != 0 ? std::string(1, group) : "") + final;
    command.value = value;
    if (PclIsDataCommand(parameter, group, final)) {
      size_t count = 0;
      if (!PclDataCount(value, count))
        return cursor.Fail(commandStart, command.name + " with the byte count \"" + value + "\"");
      // Compared with what is left before the bytes are taken, so a count larger than the stream
      // is an error and not a short read.
      if (count > cursor.Left())
        return cursor.Fail(commandStart, command.name + " announces " + std::to_string(count) + " bytes, " +
                                             std::to_string(cursor.Left()) + " follow");
      const auto data = cursor.Bytes(cursor.At(), count);
      command.data.assign(data.begin(), data.end());
      command.carriesData = true;
      cursor.Skip(count);
    }
    // Judged by the language at the ESC, not the current one, because an earlier command of the
    // same sequence may already have switched it.
    if (entered == Language::kVector && !PclAllowedInVector(command))
      return cursor.Fail(commandStart, command.name + " inside the vector language");
    // Set only after the checks, because Parse takes a trailing length of 0 as the mark of a
    // command cut short. It includes the data bytes, and for the first command the ESC and prefix
    // too.
    command.length = cursor.At() - commandStart;
    PclApplyLanguageSwitch(cursor, command);
    if (last) return true;
    commandStart = cursor.At();
  }
}

const char* PclControlName(uint8_t byte) {
  switch (byte) {
    case 0x08: return "BS";
    case 0x09: return "HT";
    case 0x0A: return "LF";
    case 0x0C: return "FF";
    case 0x0D: return "CR";
    case 0x0E: return "SO";
    case 0x0F: return "SI";
    default: return nullptr;
  }
}

void PclReadControl(ReaderCursor& cursor) {
  const size_t start = cursor.At();
  const uint8_t byte = cursor.Take();
  Command& command = cursor.Add(Command::Kind::kControl, start);
  const char* name = PclControlName(byte);
  command.name = name != nullptr ? name : "CTL " + PclHexByte(byte);
  command.data = {byte};
  command.length = 1;
}

// Takes the whole run up to the next byte below 0x20, so bytes from 0x7F up count as text.
// PclReadItem calls it only on a byte of 0x20 or more, so it always advances.
void PclReadText(ReaderCursor& cursor) {
  const size_t start = cursor.At();
  while (!cursor.AtEnd() && cursor.Peek() >= 0x20) cursor.Skip(1);
  Command& command = cursor.Add(Command::Kind::kText, start);
  command.name = "TEXT";
  const auto text = cursor.Bytes(start, cursor.At() - start);
  command.data.assign(text.begin(), text.end());
  command.length = text.size();
}

bool PclStartsPjlLine(const ReaderCursor& cursor) {
  constexpr std::string_view kPrefix = "@PJL";
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    if (cursor.PeekAt(i) != kPrefix[i]) return false;
  }
  return true;
}

// A PJL line up to its line feed; the line end (LF or CR LF) is not kept.
bool PclReadPjlLine(ReaderCursor& cursor) {
  const size_t start = cursor.At();
  while (!cursor.AtEnd() && cursor.Peek() != 0x0A) cursor.Skip(1);
  if (cursor.AtEnd()) return cursor.Fail(start, "a PJL line without its line feed");
  size_t end = cursor.At();
  if (end > start && cursor.Bytes(end - 1, 1)[0] == 0x0D) --end;
  cursor.Skip(1);
  Command& command = cursor.Add(Command::Kind::kPjl, start);
  command.name = "PJL";
  const auto line = cursor.Bytes(start, end - start);
  command.data.assign(line.begin(), line.end());
  // The length counts the line end that data leaves out: "@PJL" with CR LF has 4 data bytes and a
  // length of 6.
  command.length = cursor.At() - start;
  return true;
}

bool PclReadItem(ReaderCursor& cursor) {
  // PJL is recognised only straight after a universal exit and for as long as its lines follow one
  // another. The first other item clears the flag, and a later "@PJL" is ordinary text. The flag
  // is cleared before the item is read, so another universal exit can set it again.
  if (cursor.afterUniversalExit) {
    if (PclStartsPjlLine(cursor)) return PclReadPjlLine(cursor);
    cursor.afterUniversalExit = false;
  }
  const uint8_t byte = cursor.Peek();
  if (byte == kEscapeByte) return ReadEscapeSequence(cursor);
  if (byte < 0x20) {
    PclReadControl(cursor);
  } else {
    PclReadText(cursor);
  }
  return true;
}

void PclAppendQuoted(std::string& out, const std::vector<uint8_t>& bytes) {
  out += '"';
  for (uint8_t byte : bytes) {
    // The quote and the backslash are escaped as well, as \x22 and \x5C, so that neither can be
    // mistaken for the closing quote or the start of an escape.
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      out += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  out += '"';
}

std::string PclNumberText(double value) {
  char text[32];
  // Six significant digits at most: 0.5 stays 0.5, but 1234567 prints as 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The marks are the flag characters of the encoded polyline itself. A relative pen-down point
// prints bare, as 3,4; an absolute one reached with the pen up prints as =<3,4.
void PclAppendEncodedItems(std::string& out, const std::vector<EncodedItem>& items) {
  for (const EncodedItem& item : items) {
    out += ' ';
    switch (item.kind) {
      case EncodedItem::Kind::kPoint:
        if (item.absolute) out += '=';
        if (item.penUp) out += '<';
        out += PclNumberText(item.x) + "," + PclNumberText(item.y);
        break;
      case EncodedItem::Kind::kPen: out += ":" + std::to_string(item.value); break;
      case EncodedItem::Kind::kFractionBits: out += ">" + std::to_string(item.value); break;
      case EncodedItem::Kind::kSevenBit: out += "7"; break;
    }
  }
}

constexpr size_t kShownDataBytes = 16;

// Shows the leading bytes in hexadecimal, with dots when some are left out: 20 bytes print as 16
// and " ...", none as <>.
void PclAppendData(std::string& out, const std::vector<uint8_t>& data) {
  out += " <";
  for (size_t i = 0; i < data.size() && i < kShownDataBytes; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", data[i]);
    if (i > 0) out += ' ';
    out += hex;
  }
  if (data.size() > kShownDataBytes) out += " ...";
  out += '>';
}

}  // namespace

// Expects the cursor on the ESC byte, in either language. A character from 0x21 to 0x2F opens a
// parameterized sequence; one from 0x30 to 0x7E completes a two-character command such as ESC E.
bool ReadEscapeSequence(ReaderCursor& cursor) {
  const size_t start = cursor.At();
  const Language entered = cursor.language;
  cursor.Skip(1);
  if (cursor.AtEnd()) return cursor.Fail(start, "ESC at the end of the stream");
  const uint8_t next = cursor.Peek();
  if (PclIsParameterCharacter(next)) return PclReadParameterized(cursor, start, entered);
  if (!PclIsTwoCharacterFinal(next)) return cursor.Fail(start, "ESC followed by " + PclHexByte(next));
  cursor.Skip(1);
  Command& command = cursor.Add(Command::Kind::kEscape, start);
  command.name = std::string("ESC ") + static_cast<char>(next);
  if (entered == Language::kVector && !PclAllowedInVector(command))
    return cursor.Fail(start, command.name + " inside the vector language");
  command.length = 2;
  PclApplyLanguageSwitch(cursor, command);
  return true;
}

// A missing value reads as 0. The sign of +5 is lost in the number, so a caller that must tell a
// relative move from an absolute one has to look at value.
double Command::Number() const { return value.empty() ? 0.0 : std::strtod(value.c_str(), nullptr); }

// A parameter that was not given also reads as 0; the size of parameters tells the two apart.
double Command::Parameter(size_t index) const {
  return index < parameters.size() ? std::strtod(parameters[index].c_str(), nullptr) : 0.0;
}

std::string Command::ToString() const {
  std::string out;
  switch (kind) {
    case Kind::kEscape:
      if (name.size() == 5 && name[3] == ' ') return name;  // "ESC E"
      // Puts the value back before the final character: ESC*pX with 300 prints as ESC*p300X.
      // Commands from a combined sequence therefore each print as a full sequence.
      out = name.substr(0, name.size() - 1) + value + name.back();
      if (carriesData) PclAppendData(out, data);
      return out;
    case Kind::kText:
      out = "TEXT ";
      PclAppendQuoted(out, data);
      return out;
    case Kind::kPjl:
      out = "PJL ";
      PclAppendQuoted(out, data);
      return out;
    case Kind::kControl: return name;
    case Kind::kVector:
      out = name;
      for (size_t i = 0; i < parameters.size(); ++i) out += (i > 0 ? "," : "") + parameters[i];
      return out;
    case Kind::kLabel:
      out = "LB ";
      PclAppendQuoted(out, data);
      return out;
    case Kind::kEncoded:
      out = name;
      PclAppendEncodedItems(out, items);
      return out;
  }
  return out;
}

std::vector<std::string> Parsed::Lines() const {
  std::vector<std::string> lines;
  for (const Command& command : commands) lines.push_back(command.ToString());
  return lines;
}

std::vector<std::string> Parsed::Names() const {
  std::vector<std::string> names;
  for (const Command& command : commands) names.push_back(command.name);
  return names;
}

size_t Parsed::Count(std::string_view name) const {
  size_t count = 0;
  for (const Command& command : commands) count += command.name == name ? 1 : 0;
  return count;
}

// Gives the first match or null. The pointer leads into commands, so it holds only while the
// Parsed object lives and that list is unchanged.
const Command* Parsed::Find(std::string_view name) const {
  for (const Command& command : commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

Parsed Parse(std::span<const uint8_t> bytes, Language start) {
  Parsed parsed;
  ReaderCursor cursor(bytes, parsed);
  cursor.language = start;
  while (!cursor.AtEnd()) {
    // The language is asked afresh for each item, since the one just read may have switched it.
    const bool read = cursor.language == Language::kPcl ? PclReadItem(cursor) : ReadVectorItem(cursor);
    if (!read) break;
  }
  // A command the error cut short is not kept.
  while (!parsed.ok() && !parsed.commands.empty() && parsed.commands.back().length == 0) parsed.commands.pop_back();
  parsed.endLanguage = cursor.language;
  return parsed;
}

// One command a line, with the error, if there is one, as the last line after the commands that
// were kept.
std::string Dump(const Parsed& parsed) {
  std::string out;
  for (const Command& command : parsed.commands) out += command.ToString() + "\n";
  if (!parsed.ok()) out += "ERROR at byte " + std::to_string(parsed.errorOffset) + ": " + parsed.error + "\n";
  return out;
}

}  // namespace pcl5test
