// The vector-language half of the reader: two-letter mnemonics with their numeric
// parameters, and the instructions whose parameters follow rules of their own (label text,
// the label terminator, symbol mode, comments and the encoded polylines of PE).

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "writers/pcl5/reader/ReaderCursor.h"

namespace pcl5test {
namespace {

// Mnemonics are compared in upper case, so entries must be upper case; the search is linear, so
// their order is free. A pair that is not listed stops the parse.
constexpr std::string_view kVectorMnemonics[] = {
    "AA", "AC", "AD", "AR", "AT", "BP", "BR", "BZ", "CF", "CI", "CO", "CP", "CR", "DF", "DI", "DL", "DR",
    "DT", "DV", "EA", "EC", "EP", "ER", "ES", "EW", "FI", "FN", "FP", "FR", "FT", "IN", "IP", "IR", "IW",
    "LA", "LB", "LM", "LO", "LT", "MC", "MG", "NP", "NR", "PA", "PC", "PD", "PE", "PG", "PM", "PP", "PR",
    "PS", "PU", "PW", "QL", "RA", "RF", "RO", "RP", "RQ", "RR", "RT", "SA", "SB", "SC", "SD", "SI", "SL",
    "SM", "SP", "SR", "SS", "ST", "SV", "TD", "TR", "UL", "WG", "WU",
};

bool VecIsKnownMnemonic(std::string_view mnemonic) {
  return std::find(std::begin(kVectorMnemonics), std::end(kVectorMnemonics), mnemonic) != std::end(kVectorMnemonics);
}

// These tests take an int so that the -1 PeekAt returns past the end matches none of them. Loops
// built on them therefore stop at the end of the stream without a check of their own.
bool VecIsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool VecIsDigit(int c) { return c >= '0' && c <= '9'; }
bool VecIsSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool VecStartsNumber(int c) { return VecIsDigit(c) || c == '+' || c == '-' || c == '.'; }

std::string VecHexByte(int byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// A single character as a parameter: itself when printable, else "\xNN".
std::string VecCharacterText(uint8_t byte) {
  // A space is outside the range too and comes out as "\x20", which keeps it visible in a dump.
  if (byte > 0x20 && byte < 0x7F) return std::string(1, static_cast<char>(byte));
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

void VecSkipSpaces(ReaderCursor& cursor) {
  while (VecIsSpace(cursor.PeekAt(0))) cursor.Skip(1);
}

// Takes one ";" at most, as the terminator is optional before the next mnemonic. Further ones are
// dropped as separators by ReadVectorItem.
void VecSkipTerminator(ReaderCursor& cursor) {
  if (cursor.PeekAt(0) == ';') cursor.Skip(1);
}

// A number: optional sign, digits, optional point and digits, at least one digit.
bool VecReadNumber(ReaderCursor& cursor, std::string& number) {
  const size_t start = cursor.At();
  if (cursor.PeekAt(0) == '+' || cursor.PeekAt(0) == '-') number += static_cast<char>(cursor.Take());
  // Digits on either side of the point count, so "-.5" and "5." pass while "+" and "-." fail, with
  // the error placed at the sign or point that began the number.
  bool digits = false;
  while (VecIsDigit(cursor.PeekAt(0))) {
    number += static_cast<char>(cursor.Take());
    digits = true;
  }
  if (cursor.PeekAt(0) == '.') {
    number += static_cast<char>(cursor.Take());
    while (VecIsDigit(cursor.PeekAt(0))) {
      number += static_cast<char>(cursor.Take());
      digits = true;
    }
  }
  if (!digits) return cursor.Fail(start, "a vector parameter without digits");
  return true;
}

// Must be called on the opening quote. Both quotes stay in the text, so the parameter prints as
// written; the first quote after the opening one closes it, and other bytes, line ends and ESC
// among them, are taken as text.
bool VecReadQuoted(ReaderCursor& cursor, std::string& text) {
  const size_t start = cursor.At();
  text += static_cast<char>(cursor.Take());
  while (!cursor.AtEnd() && cursor.Peek() != '"') text += static_cast<char>(cursor.Take());
  if (cursor.AtEnd()) return cursor.Fail(start, "a quoted string without its closing quote");
  text += static_cast<char>(cursor.Take());
  return true;
}

// Parameters separated by commas, spaces or a sign, up to the next mnemonic, ";", ESC or
// the end. Quoted strings only where the instruction takes them.
bool VecReadParameters(ReaderCursor& cursor, Command& command, bool takesStrings) {
  auto startsParameter = [&](int c) { return VecStartsNumber(c) || (takesStrings && c == '"'); };
  VecSkipSpaces(cursor);
  // No separator is needed before a sign or a point: in "-10-20" the second "-" ends the first
  // number and passes this test again. A letter, ";", ESC or the end leaves the loop.
  while (startsParameter(cursor.PeekAt(0))) {
    std::string parameter;
    const bool read =
        cursor.PeekAt(0) == '"' ? VecReadQuoted(cursor, parameter) : VecReadNumber(cursor, parameter);
    if (!read) return false;
    command.parameters.push_back(parameter);
    VecSkipSpaces(cursor);
    if (cursor.PeekAt(0) == ',') {
      // The position is kept before spaces are skipped, so that the error points at the comma and
      // not at what follows it.
      const size_t comma = cursor.At();
      cursor.Skip(1);
      VecSkipSpaces(cursor);
      if (!startsParameter(cursor.PeekAt(0)))
        return cursor.Fail(comma, command.name + " with a comma not followed by a parameter");
    }
  }
  VecSkipTerminator(cursor);
  return true;
}

// LB: the text up to the label terminator, which ends the instruction.
bool VecReadLabel(ReaderCursor& cursor, Command& command) {
  const size_t start = cursor.At();
  // The text begins right after the mnemonic, so spaces and ";" belong to it. The terminator is
  // tested first and can never be ESC, which DT refuses, so an ESC here always means a broken
  // label.
  while (!cursor.AtEnd() && cursor.Peek() != cursor.labelTerminator) {
    if (cursor.Peek() == kEscapeByte) return cursor.Fail(cursor.At(), "label text broken by ESC");
    command.data.push_back(cursor.Take());
  }
  if (cursor.AtEnd())
    return cursor.Fail(start, "label text without its terminator " + VecHexByte(cursor.labelTerminator));
  // The terminator is consumed but not stored; it still counts in the command's length.
  cursor.Skip(1);
  return true;
}

// DT: a new label terminator (and a mode), or with nothing the default one.
bool VecReadLabelTerminator(ReaderCursor& cursor, Command& command) {
  // No spaces are skipped before this test or before the terminator is taken, because a space
  // would itself be a valid terminator. A ";" is not one: it means the default.
  if (cursor.AtEnd() || cursor.Peek() == ';') {
    cursor.labelTerminator = kDefaultLabelTerminator;
    VecSkipTerminator(cursor);
    return true;
  }
  const uint8_t terminator = cursor.Peek();
  if (terminator == 0x00 || terminator == 0x0A || terminator == kEscapeByte)
    return cursor.Fail(cursor.At(), "DT with " + VecHexByte(terminator) + " as label terminator");
  cursor.Skip(1);
  // Kept in the cursor, not the command, because it governs later LB instructions. It prints as
  // the first parameter, so "DT@,1" yields "@" and "1".
  cursor.labelTerminator = terminator;
  command.parameters.push_back(VecCharacterText(terminator));
  if (cursor.PeekAt(0) == ',') {
    cursor.Skip(1);
    return VecReadParameters(cursor, command, false);
  }
  VecSkipTerminator(cursor);
  return true;
}

// SM: one symbol character, or none to end symbol mode.
void VecReadSymbolMode(ReaderCursor& cursor, Command& command) {
  if (!cursor.AtEnd() && cursor.Peek() != ';') command.parameters.push_back(VecCharacterText(cursor.Take()));
  VecSkipTerminator(cursor);
}

// PE: encoded numbers whose last digit is marked, low digits first, the sign in bit 0; with
// the flags that precede a number ("<" pen up, "=" absolute, ":" pen, ">" fraction bits,
// "7" seven-bit digits); ";" ends the instruction.
class EncodedPolylineReader {
 public:
  EncodedPolylineReader(ReaderCursor& cursor, Command& command) : cursor_(cursor), command_(command) {}

  // Takes one element per turn until ";". The object is built anew for each PE, so the seven-bit
  // mode, the fraction bits and pending flags start from their defaults in each instruction.
  bool Read() {
    const size_t start = cursor_.At();
    for (;;) {
      if (cursor_.AtEnd() || cursor_.Peek() == kEscapeByte)
        return cursor_.Fail(start, "PE without its terminating \";\"");
      const uint8_t byte = cursor_.Peek();
      if (byte == ';') break;
      if (!ReadElement(byte)) return false;
    }
    if (penUp_ || absolute_) return cursor_.Fail(cursor_.At(), "PE ends on a flag without coordinates");
    cursor_.Skip(1);
    return true;
  }

 private:
  // Seven base-64 digits hold 42 bits, so the sums in ReadNumber cannot overflow 64 bits and the
  // result converts to double exactly.
  static constexpr int kMaxDigits = 7;
  static constexpr int64_t kMaxFractionBits = 26;

  bool ReadElement(uint8_t byte) {
    // The flag characters and ";" lie below 63, the lowest digit in both digit sets, so a flag can
    // never be mistaken for the start of a number.
    switch (byte) {
      case '<': cursor_.Skip(1); penUp_ = true; return true;
      case '=': cursor_.Skip(1); absolute_ = true; return true;
      case '7':
        cursor_.Skip(1);
        sevenBit_ = true;
        Add(EncodedItem::Kind::kSevenBit);
        return true;
      case ':': return ReadSelector(EncodedItem::Kind::kPen);
      case '>': return ReadSelector(EncodedItem::Kind::kFractionBits);
      default: return ReadPoint();
    }
  }

  bool ReadSelector(EncodedItem::Kind kind) {
    const size_t at = cursor_.At();
    cursor_.Skip(1);
    int64_t value = 0;
    if (!ReadNumber(value)) return false;
    if (kind == EncodedItem::Kind::kFractionBits) {
      if (value < 0 || value > kMaxFractionBits)
        return cursor_.Fail(at, "PE with " + std::to_string(value) + " fraction bits");
      // Applies to the points that follow in this PE; points already read keep their scale.
      fractionBits_ = static_cast<int>(value);
    }
    Add(kind).value = value;
    return true;
  }

  bool ReadPoint() {
    int64_t x = 0;
    int64_t y = 0;
    if (!ReadNumber(x)) return false;
    // Tested here so that a missing y is reported as half a pair; ReadNumber would call the ";" a
    // wrong digit. The item is added after both numbers are read, so half a point is never stored.
    if (cursor_.PeekAt(0) == ';') return cursor_.Fail(cursor_.At(), "PE ends inside a coordinate pair");
    if (!ReadNumber(y)) return false;
    EncodedItem& item = Add(EncodedItem::Kind::kPoint);
    // With 3 fraction bits the scale is 8 and 10 becomes 1.25; with none it is 1.
    const double scale = static_cast<double>(int64_t{1} << fractionBits_);
    item.x = static_cast<double>(x) / scale;
    item.y = static_cast<double>(y) / scale;
    item.penUp = penUp_;
    item.absolute = absolute_;
    // The flags hold for one point, so the next is pen-down and relative unless flagged again.
    penUp_ = absolute_ = false;
    return true;
  }

  // One encoded number; every byte must be a digit of the current digit set.
  bool ReadNumber(int64_t& value) {
    const size_t start = cursor_.At();
    // Two ranges of equal size tell a number's last digit from the others. With eight bits, 63 to
    // 126 are inner digits and 191 to 254 last ones, 64 values each; with seven bits, 63 to 94 and
    // 95 to 126, 32 each.
    const int base = sevenBit_ ? 32 : 64;
    const int terminalLow = sevenBit_ ? 95 : 191;
    const int terminalHigh = sevenBit_ ? 126 : 254;
    const int plainHigh = sevenBit_ ? 94 : 126;
    uint64_t magnitude = 0;
    uint64_t scale = 1;
    for (int digits = 1;; ++digits) {
      if (cursor_.AtEnd()) return cursor_.Fail(start, "PE number cut off");
      const int byte = cursor_.Peek();
      const bool terminal = byte >= terminalLow && byte <= terminalHigh;
      if (!terminal && (byte < 63 || byte > plainHigh))
        return cursor_.Fail(cursor_.At(), "PE with " + VecHexByte(byte) + " where a number digit belongs");
      // The count includes the digit at hand, so a seventh is accepted and an eighth fails, even
      // when it is marked as the last.
      if (digits > kMaxDigits) return cursor_.Fail(start, "PE number longer than seven digits");
      cursor_.Skip(1);
      // For 47 C2 this adds 71 - 63 = 8, then (194 - 191) * 64 = 192, making 200.
      magnitude += static_cast<uint64_t>(byte - (terminal ? terminalLow : 63)) * scale;
      scale *= static_cast<uint64_t>(base);
      if (terminal) break;
    }
    // Bit 0 is the sign and the rest the size: 200 gives 100, 7 gives -3, and 1 gives plain 0.
    const int64_t half = static_cast<int64_t>(magnitude >> 1);
    value = (magnitude & 1) != 0 ? -half : half;
    return true;
  }

  // The reference is good until the next item is added, as the vector may move; callers fill it at
  // once.
  EncodedItem& Add(EncodedItem::Kind kind) {
    EncodedItem& item = command_.items.emplace_back();
    item.kind = kind;
    return item;
  }

  ReaderCursor& cursor_;
  Command& command_;
  bool sevenBit_ = false;
  bool penUp_ = false;
  bool absolute_ = false;
  int fractionBits_ = 0;
};

bool VecReadInstruction(ReaderCursor& cursor) {
  const size_t start = cursor.At();
  // ReadVectorItem has already checked the first letter. At the end of the stream PeekAt gives -1,
  // which is no letter.
  if (!VecIsLetter(cursor.PeekAt(1))) return cursor.Fail(start, "a vector mnemonic without its second letter");
  std::string mnemonic;
  for (int i = 0; i < 2; ++i) mnemonic += static_cast<char>(std::toupper(cursor.Take()));
  if (!VecIsKnownMnemonic(mnemonic)) return cursor.Fail(start, "unknown vector instruction " + mnemonic);
  const bool encoded = mnemonic == "PE";
  const bool label = mnemonic == "LB";
  // Added before the parameters are read. The reference stays valid because none of the readers
  // called below adds another command.
  Command& command = cursor.Add(encoded ? Command::Kind::kEncoded : label ? Command::Kind::kLabel : Command::Kind::kVector,
                                start);
  command.name = mnemonic;
  bool read = true;
  if (encoded) {
    read = EncodedPolylineReader(cursor, command).Read();
  } else if (label) {
    read = VecReadLabel(cursor, command);
  } else if (mnemonic == "DT") {
    read = VecReadLabelTerminator(cursor, command);
  } else if (mnemonic == "SM") {
    VecReadSymbolMode(cursor, command);
  } else {
    // CO and BP are the instructions that accept quoted strings; elsewhere a quote ends the
    // parameters and fails as a foreign byte on the next call.
    read = VecReadParameters(cursor, command, mnemonic == "CO" || mnemonic == "BP");
  }
  // Covers the mnemonic through its terminator, if there is one: "PA10,20;" has length 8.
  if (read) command.length = cursor.At() - start;
  return read;
}

}  // namespace

// The cursor must not be at the end, since Peek does not check. One call consumes a single
// separator, an escape sequence or an instruction, so the caller loops. A lone separator adds no
// command.
bool ReadVectorItem(ReaderCursor& cursor) {
  if (VecIsSpace(cursor.Peek()) || cursor.Peek() == ';') {
    cursor.Skip(1);
    return true;
  }
  if (cursor.Peek() == kEscapeByte) return ReadEscapeSequence(cursor);
  if (!VecIsLetter(cursor.Peek()))
    return cursor.Fail(cursor.At(), VecHexByte(cursor.Peek()) + " where a vector instruction belongs");
  return VecReadInstruction(cursor);
}

}  // namespace pcl5test
