#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "writers/pcl5/reader/Pcl5Reader.h"

// What the two halves of the reader share: the stream with the read position, the parse
// being built and the state that outlives one command (language, label terminator).
namespace pcl5test {

inline constexpr uint8_t kEscapeByte = 0x1B;
inline constexpr uint8_t kDefaultLabelTerminator = 0x03;

class ReaderCursor {
 public:
  ReaderCursor(std::span<const uint8_t> bytes, Parsed& parsed) : bytes_(bytes), parsed_(parsed) {}

  bool AtEnd() const { return at_ >= bytes_.size(); }
  size_t At() const { return at_; }
  size_t Left() const { return bytes_.size() - at_; }
  uint8_t Peek() const { return bytes_[at_]; }
  // The byte `ahead` places on, or -1 past the end.
  int PeekAt(size_t ahead) const { return ahead < Left() ? bytes_[at_ + ahead] : -1; }
  uint8_t Take() { return bytes_[at_++]; }
  void Skip(size_t count) { at_ += count; }
  std::span<const uint8_t> Bytes(size_t from, size_t count) const { return bytes_.subspan(from, count); }

  // Records the first error and returns false, so that readers can `return cursor.Fail(...)`.
  bool Fail(size_t offset, const std::string& what) {
    if (parsed_.error.empty()) {
      parsed_.error = what;
      parsed_.errorOffset = offset;
    }
    return false;
  }
  Command& Add(Command::Kind kind, size_t offset) {
    Command& command = parsed_.commands.emplace_back();
    command.kind = kind;
    command.offset = offset;
    return command;
  }

  Language language = Language::kPcl;
  uint8_t labelTerminator = kDefaultLabelTerminator;
  bool afterUniversalExit = false;  // PJL lines may follow

 private:
  std::span<const uint8_t> bytes_;
  Parsed& parsed_;
  size_t at_ = 0;
};

// Reads the escape sequence at the cursor (on its ESC byte): one command per parameter,
// the announced data of data commands, and the language switches. False on an error.
bool ReadEscapeSequence(ReaderCursor& cursor);
// Reads one vector instruction, or the separators before the next one. False on an error.
bool ReadVectorItem(ReaderCursor& cursor);

}  // namespace pcl5test
