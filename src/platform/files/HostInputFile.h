#pragma once
// The rules every host program reads a file by, and the reader that applies them. Each
// caller says which rule a file is read by:
// - RegularFile, for a file the program reads more than once (a module of an installation
//   medium is digested, then placed) or that it made itself: only a regular file (links
//   followed), of at most as many bytes as its format allows. A folder, a device, a FIFO or
//   a socket is refused without a byte read and without waiting (a FIFO is never opened to
//   wait for a writer, a device never read), and a file larger than the limit is refused by
//   its size before it is read; a file that grows past the limit while it is read is
//   refused too.
// - FileOrStream, for an input a user names: a regular file as above, or "-" (standard
//   input), a pipe, a FIFO or a device (/dev/stdin, /dev/fd/N, a terminal), read once, front
//   to back, until its end. Its bytes are counted as they come: one byte past the limit
//   refuses it, so an endless input costs at most the limit. A FIFO that no writer has
//   opened yet, and a terminal, are waited on only after a word saying so (SayWhenWaiting).
//   A file literally named "-" is read as "./-".
// So an endless input ends at once and a huge one costs nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plat {

class HostInputFile {
 public:
  enum class Rule { RegularFile, FileOrStream };
  enum class Refusal {
    None,
    CannotOpen,  // `error` tells why (ENOENT, EACCES, ...); `kind` names a link that leads nowhere or loops
    Folder,
    NotRegular,  // what the rule does not read (a device, a FIFO, a socket): `kind` names it
    TooLarge,    // `size` holds the file's size, or the bytes read (limit + 1) when `counted`
    CannotRead,  // `error` tells why
    Closed,      // "-" names standard input, which the program's caller closed (<&-)
  };
  struct Result {
    Refusal refusal = Refusal::None;
    Rule rule = Rule::RegularFile;
    int error = 0;
    uint64_t size = 0;
    // Whether the input was read as a stream, its bytes counted as they came: a refusal
    // for its size then counts the bytes read, one past the limit.
    bool counted = false;
    // What the path names when it is refused for its kind ("a FIFO", "a character device",
    // "a symbolic link that leads nowhere": HostEntryKind).
    std::string kind;
    std::vector<uint8_t> bytes;
  };

  // The path that names standard input under FileOrStream.
  static constexpr const char* kStandardInput = "-";

  // The file's bytes, when `rule` reads it and it holds at most `limit` bytes.
  [[nodiscard]] static Result Read(const std::filesystem::path& path, uint64_t limit, Rule rule);
  // Opens a file by the RegularFile rule, for a reader that takes it in pieces: a
  // descriptor the caller closes, or -1 with `result` telling the refusal. The kind and
  // size are judged before the open and again on the open file; the reader still stops at
  // the limit, for a file that grows while it is read.
  [[nodiscard]] static int Open(const std::filesystem::path& path, uint64_t limit, Result& result);
  // What the RegularFile rule would refuse the file for, told from its kind and size alone:
  // nothing is opened or read (Refusal::None with no bytes when it would be read).
  [[nodiscard]] static Result Check(const std::filesystem::path& path, uint64_t limit);

  // What a FileOrStream read waits on before it reads on, said once each time it does.
  enum class Wait {
    ForAWriter,  // a FIFO that no program has opened to write yet
    OnATerminal, // a terminal, which ends its input when the user types the end (Ctrl-D)
  };
  // Says that a read waits, with the input's path ("-" for standard input); by default on
  // standard error, prefixed by the program's name. Answers the notice it replaces.
  using WaitNotice = std::function<void(Wait wait, const std::filesystem::path& input)>;
  static WaitNotice SayWhenWaiting(WaitNotice notice);
};

}  // namespace plat
