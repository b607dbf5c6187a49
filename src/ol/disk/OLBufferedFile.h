#pragma once
// A file of the simulated machine read and written at offsets, with no positioning
// calls. Reads copy the bytes out of a read-only mapping of the file, so a read of
// bytes the file holds costs no host call; reads it cannot serve (past the file's known
// end, or when the host refuses the mapping) go to the host. Writes gather in a few
// runs of pending bytes, a write that touches a run joining it (also across a small gap
// of bytes the file holds, so that neighbouring headers go out together), and each run
// goes to the file in one positioned write when the runs grow many or large, when a
// read from the host needs their bytes, and at Flush and Close. Reads always see what
// was written: pending bytes lie over what the mapping shows. Every host write honours
// the injected file faults (plat::FileFaults).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/files/HostFileMap.h"

class OLBufferedFile {
 public:
  OLBufferedFile() = default;
  // Closes a file still open, unheard.
  ~OLBufferedFile();
  OLBufferedFile(const OLBufferedFile&) = delete;
  OLBufferedFile& operator=(const OLBufferedFile&) = delete;

  // Opens a Windows path with an fopen mode; false (errno set) when it cannot.
  [[nodiscard]] bool Open(const char* windowsName, const char* mode);
  bool IsOpen() const { return descriptor_ >= 0; }
  bool CanRead() const { return canRead_; }
  bool CanWrite() const { return canWrite_; }

  // Reads up to bytes.size() bytes at offset; `got` tells how many (fewer at the end of
  // the file). False when a host call failed.
  [[nodiscard]] bool ReadAt(int64_t offset, std::span<uint8_t> bytes, size_t& got);
  // Takes the bytes for offset (for the end when the file was opened to append); false
  // when writing out earlier pending bytes failed, which are then lost. `written` tells
  // where the bytes went.
  [[nodiscard]] bool WriteAt(int64_t offset, std::span<const uint8_t> bytes, int64_t& written);
  // The file's size with its pending bytes; -1 on failure.
  int64_t Size();
  // Writes out the pending bytes; on failure they are lost and the answer is false.
  [[nodiscard]] bool Flush();
  // Flushes and closes; false when either failed. The file is closed all the same.
  [[nodiscard]] bool Close();

 private:
  static constexpr size_t kPendingLimit = 64 * 1024;
  static constexpr size_t kMostRuns = 8;
  static constexpr int64_t kBridgeBytes = 1024;

  // Bytes not yet written, which start at `start`; runs never touch each other.
  struct Run {
    int64_t start = 0;
    std::vector<uint8_t> bytes;
    int64_t End() const { return start + static_cast<int64_t>(bytes.size()); }
    void Absorb(int64_t offset, std::span<const uint8_t> written);
  };
  bool ReadMappedAndPending(int64_t offset, std::span<uint8_t> bytes);
  bool OneRunHolds(int64_t offset, size_t length) const;
  void LayPendingOver(int64_t offset, std::span<uint8_t> bytes) const;
  bool Overlaps(int64_t offset, size_t length) const;
  bool NeedsPendingBytes(int64_t offset, size_t length) const;
  size_t PendingBytes() const;
  int64_t PendingEnd() const;
  bool AddToPending(int64_t offset, std::span<const uint8_t> bytes);
  void BridgeGaps(int64_t offset, int64_t end);
  void Bridge(Run& run, int64_t from, int64_t to);
  bool WriteOut(int64_t offset, std::span<const uint8_t> bytes);

  int descriptor_ = -1;
  bool canRead_ = false;
  bool canWrite_ = false;
  bool appends_ = false;
  // The file's size on the host as last seen or made by this file's writes.
  int64_t hostSize_ = 0;
  plat::HostFileMap map_;
  std::vector<Run> pending_;
};
