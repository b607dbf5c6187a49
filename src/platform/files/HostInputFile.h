#pragma once
// The rule every host program reads a user's file by: only a regular file (links followed),
// and at most as many bytes as the file's format allows. A folder, a device, a FIFO or a
// socket is refused without a byte read and without waiting (a FIFO is never opened to
// wait for a writer, a device never read), and a file larger than the limit is refused by
// its size before it is read; a file that grows past the limit while it is read is refused
// too. So an endless input ends at once and a huge one costs nothing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plat {

class HostInputFile {
 public:
  enum class Refusal {
    None,
    CannotOpen,  // `error` tells why (ENOENT, EACCES, ...)
    Folder,
    NotRegular,  // a device, a FIFO or a socket: `kind` names it
    TooLarge,    // `size` holds the file's size (or more than the limit, for one that grew)
    CannotRead,  // `error` tells why
  };
  struct Result {
    Refusal refusal = Refusal::None;
    int error = 0;
    uint64_t size = 0;
    // What the file is when no regular file ("a FIFO", "a character device": HostEntryKind).
    std::string kind;
    std::vector<uint8_t> bytes;
  };

  // The file's bytes when it is a regular file of at most `limit` bytes.
  [[nodiscard]] static Result Read(const std::filesystem::path& path, uint64_t limit);
  // Opens the file when Read would read it, for a reader that takes it in pieces: a
  // descriptor the caller closes, or -1 with `result` telling the refusal. The kind and size
  // are judged before the open and again on the open file; the reader still stops at the
  // limit, for a file that grows while it is read.
  [[nodiscard]] static int Open(const std::filesystem::path& path, uint64_t limit, Result& result);
  // What Read would refuse the file for, told from its kind and size alone: nothing is
  // opened or read (Refusal::None with no bytes when it would be read).
  [[nodiscard]] static Result Check(const std::filesystem::path& path, uint64_t limit);
};

}  // namespace plat
