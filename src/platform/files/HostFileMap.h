#pragma once
// A shared mapping of a host file, through which reads, and writes of bytes the file
// already holds, cost no host call. The mapping shows every write to the file as soon
// as it is made, by whichever descriptor, and a byte stored into it is the file's at
// once, as a write call's would be (the OS holds it, whatever becomes of the process).
// Bytes are copied out or in only where the file is known to hold them: as far as its
// size when last asked, or as the owner's own writes made it reach since; writes that
// make the file grow are the owner's to make with a write call.
//
// A file shortened under a mapping would fault on the bytes it lost. Every open of
// the simulated machine that truncates a file goes through OpenOnHost, which waits
// until no copy out of any mapping is under way and makes every mapping ask its file's
// size again before its next copy. The mapping and the size queries count as host
// file calls (HostFileCallCount).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace plat {

// Opens a host file with open(2) flags (O_CLOEXEC is added); an open that truncates
// waits for the copies under way, as said above. The descriptor, or -1 with errno set.
int OpenOnHost(const std::filesystem::path& path, int flags);
// How many opens have truncated a file in this process: bytes kept from a file stay
// what it holds only while this count stays the same (and no other handle writes).
uint64_t TruncatingOpenCount();

class HostFileMap {
 public:
  HostFileMap() = default;
  ~HostFileMap();
  HostFileMap(const HostFileMap&) = delete;
  HostFileMap& operator=(const HostFileMap&) = delete;

  // Takes the file open on the descriptor, which must allow reading (and writing when
  // `writable`) and stay open until Detach. The mapping is made at the first copy, so a
  // file opened and closed untouched costs no host call; when the host refuses it,
  // every copy answers 0 and every store kNotHeld.
  void Attach(int descriptor, bool writable);
  void Detach();
  // The owner's write made the file reach at least `end`.
  void Grew(int64_t end);
  // Copies from offset as many of the bytes as the file is known to hold (a prefix of
  // the span) and answers how many.
  size_t CopyOut(int64_t offset, std::span<uint8_t> bytes);
  // What Store answers when the bytes are not all ones the file is known to hold, or
  // the mapping takes no stores: nothing was stored, nor any fault taken.
  static constexpr int kNotHeld = -1;
  // Stores the bytes at offset as a write call would, injected faults included
  // (plat::TakeWriteFaults): 0 or the errno value of the failure, `done` telling how
  // many bytes were stored; or kNotHeld.
  [[nodiscard]] int Store(int64_t offset, std::span<const uint8_t> bytes, size_t& done);

 private:
  void AskSizeWhenShrunk();
  bool Holds(int64_t offset, size_t length) const;
  bool MapAtLeast(int64_t end);
  void Unmap();

  int descriptor_ = -1;
  void* base_ = nullptr;
  size_t mapped_ = 0;
  bool writable_ = false;
  bool refused_ = false;
  // The file's size as known, asked when sizeAsked_ and no truncating open has been
  // made since (shrinksSeen_ counts them), else asked before the next copy.
  int64_t size_ = 0;
  bool sizeAsked_ = false;
  uint64_t shrinksSeen_ = 0;
};

}  // namespace plat
