#pragma once
// A file of the simulated machine read and written at offsets, with no positioning
// calls. Reads of up to 4 KB from pages in repeated use (OLHotPages) copy the bytes out
// of a shared mapping of the file (plat::HostFileMap), so such a read of bytes the file
// holds costs no host call. Other reads below 16 KB are served from one of four 16 KB
// windows, the least recently used one filled by one host read where a read finds none
// holding its bytes; larger ones go to the host. Writes gather in a
// few runs of pending bytes, a write that touches a run joining it, and each run goes to
// the file when the runs grow many or large, and at Flush and Close: stored through the
// mapping when the file holds all its bytes already, in pages in repeated use, and the
// run is no larger than 4 KB, else in one positioned write. Either way the OS has the
// bytes when the run has gone. Reads always see what was written and never write:
// pending bytes lie over what the host or the mapping shows, and reach past the host's
// end as far as they go. Every write honours the injected file faults
// (plat::FileFaults).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ol/disk/OLHotPages.h"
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
  static constexpr size_t kMostRuns = 32;
  // Larger reads and writes go to the host: one call then costs less than the page
  // faults of copying through the mapping.
  static constexpr size_t kLargestMappedBytes = 4096;
  static constexpr size_t kWindowBytes = 16 * 1024;
  static constexpr size_t kWindowCount = 4;

  // Bytes not yet written, which start at `start`; runs never touch each other.
  struct Run {
    int64_t start = 0;
    std::vector<uint8_t> bytes;
    int64_t End() const { return start + static_cast<int64_t>(bytes.size()); }
    void Absorb(int64_t offset, std::span<const uint8_t> written);
  };
  // File bytes as read at `start` (pending bytes laid over them), while no open has
  // truncated a file since (`truncations`).
  struct Window {
    int64_t start = 0;
    std::vector<uint8_t> bytes;
    uint64_t truncations = 0;
    uint64_t lastUse = 0;
    // `truncationsNow`: plat::TruncatingOpenCount, asked once for a search of the windows.
    int64_t End() const { return start + static_cast<int64_t>(bytes.size()); }
    bool Holds(int64_t offset, size_t length, uint64_t truncationsNow) const;
    void Patch(int64_t offset, std::span<const uint8_t> written);
  };

  bool ReadThroughWindow(int64_t offset, std::span<uint8_t> bytes, size_t& got);
  Window* WindowHolding(int64_t offset, size_t length);
  size_t CopyFromWindow(Window& window, int64_t offset, std::span<uint8_t> bytes);
  void PatchWindows(int64_t offset, std::span<const uint8_t> written);
  void ClearWindows();
  bool ReadMappedAndPending(int64_t offset, std::span<uint8_t> bytes);
  bool OneRunHolds(int64_t offset, size_t length) const;
  void LayPendingOver(int64_t offset, std::span<uint8_t> bytes) const;
  size_t ExtendWithPending(int64_t offset, std::span<uint8_t> bytes, size_t fromFile) const;
  int64_t PendingEnd() const;
  [[nodiscard]] bool AddToPending(int64_t offset, std::span<const uint8_t> bytes);
  [[nodiscard]] bool WriteOut(int64_t offset, std::span<const uint8_t> bytes);
  std::vector<uint8_t> TakeSpareBuffer();
  void KeepAsSpare(std::vector<uint8_t>&& buffer);
  void ReleaseBuffers();

  int descriptor_ = -1;
  bool canRead_ = false;
  bool canWrite_ = false;
  bool appends_ = false;
  // The file's size on the host as last seen or made by this file's writes.
  int64_t hostSize_ = 0;
  plat::HostFileMap map_;
  OLHotPages hotPages_;
  // Reads hop between a file's structures and its data: a few windows serve them both.
  std::array<Window, kWindowCount> windows_;
  uint64_t windowUses_ = 0;
  size_t lastWindow_ = 0;
  std::vector<Run> pending_;
  // The bytes of all runs.
  size_t pendingBytes_ = 0;
  // The buffer of a run gone, kept for the next one.
  std::vector<uint8_t> spare_;
};
