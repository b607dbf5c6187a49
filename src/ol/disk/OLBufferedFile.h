#pragma once
// A file of the simulated machine read and written at offsets, with no positioning
// calls. Reads of up to 4 KB from pages in repeated use (OLHotPages) copy the bytes out
// of a shared mapping of the file (plat::HostFileMap), so such a read of bytes the file
// holds costs no host call. Other reads below 16 KB are served from one of four 16 KB
// windows, the least recently used one filled by one host read where a read finds none
// holding its bytes; larger ones go to the host. A small file that this handle has not
// written yet is read whole into one window by its first read, so that its reads cost
// one host call. Writes gather in a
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
#include <cstring>
#include <span>
#include <vector>

#include "ol/disk/OLFileSeal.h"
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
  [[nodiscard]] bool ReadAt(int64_t offset, std::span<uint8_t> bytes, size_t& got) {
    if (ReadFromLastWindow(offset, bytes)) {
      got = bytes.size();
      return true;
    }
    return ReadAnywhere(offset, bytes, got);
  }
  // Takes the bytes for offset (for the end when the file was opened to append); false
  // when writing out earlier pending bytes failed, which are then lost. `written` tells
  // where the bytes went.
  [[nodiscard]] bool WriteAt(int64_t offset, std::span<const uint8_t> bytes, int64_t& written) {
    written = offset;
    if (appends_ || offset < 0 || bytes.empty() || !IsOpen() || !AddToKnownRun(offset, bytes))
      return WriteAnywhere(offset, bytes, written);
    wrote_ = true;
    PatchWindows(offset, bytes);
    return pendingBytes_ < kPendingLimit || Flush();
  }
  // The file's size with its pending bytes; -1 on failure.
  int64_t Size();
  // Writes out the pending bytes; on failure they are lost and the answer is false.
  [[nodiscard]] bool Flush();
  // Flushes and closes; false when either failed. The file is closed all the same.
  [[nodiscard]] bool Close();
  // The seal of what the file holds, its pending bytes written out first; false when that
  // or a read failed. A small file this handle has not written is read whole into a
  // window, which the reads after it use.
  [[nodiscard]] bool Seal(OLFileSeal& seal);

 private:
  static constexpr size_t kPendingLimit = 64 * 1024;
  static constexpr size_t kMostRuns = 32;
  // Larger reads and writes go to the host: one call then costs less than the page
  // faults of copying through the mapping.
  static constexpr size_t kLargestMappedBytes = 4096;
  static constexpr size_t kWindowBytes = 16 * 1024;
  static constexpr size_t kWindowCount = 4;
  // A file up to this size, not yet written by this handle, is read whole.
  static constexpr int64_t kLargestWholeFile = 256 * 1024;
  static constexpr size_t kNoRun = SIZE_MAX;

  // Bytes not yet written, which start at `start`; runs never touch each other.
  struct Run {
    int64_t start = 0;
    std::vector<uint8_t> bytes;
    int64_t End() const { return start + static_cast<int64_t>(bytes.size()); }
    void Absorb(int64_t offset, std::span<const uint8_t> written);
  };
  // File bytes as read at `start` (pending bytes laid over them), while no open has
  // truncated a file since (`truncations`). The room is zeroed only as it grows: a
  // window refilled costs only its read.
  struct Window {
    int64_t start = 0;
    // The bytes held: the first `length` of `room`.
    size_t length = 0;
    std::vector<uint8_t> room;
    uint64_t truncations = 0;
    uint64_t lastUse = 0;
    int64_t End() const { return start + static_cast<int64_t>(length); }
    // `truncationsNow`: plat::TruncatingOpenCount, asked once for a search of the windows.
    bool Holds(int64_t offset, size_t size, uint64_t truncationsNow) const {
      return truncations == truncationsNow && offset >= start &&
             offset + static_cast<int64_t>(size) <= start + static_cast<int64_t>(length);
    }
    void Patch(int64_t offset, std::span<const uint8_t> written);
  };

  // Most reads fall in the window used last: such a read is one check and one copy.
  bool ReadFromLastWindow(int64_t offset, std::span<uint8_t> bytes) {
    Window& window = windows_[lastWindow_];
    if (bytes.empty() || !window.Holds(offset, bytes.size(), plat::TruncatingOpenCount())) return false;
    window.lastUse = ++windowUses_;
    std::memcpy(bytes.data(), window.room.data() + (offset - window.start), bytes.size());
    return true;
  }
  bool ReadAnywhere(int64_t offset, std::span<uint8_t> bytes, size_t& got);
  bool SealFromHost(OLFileSeal& seal);
  bool ReadThroughWindow(int64_t offset, std::span<uint8_t> bytes, size_t& got);
  bool FillWindow(Window& window, int64_t offset);
  Window* WindowHolding(int64_t offset, size_t length);
  size_t CopyFromWindow(Window& window, int64_t offset, std::span<uint8_t> bytes);
  void PatchWindows(int64_t offset, std::span<const uint8_t> written) {
    if (offset < windowsEnd_ && offset + static_cast<int64_t>(written.size()) > windowsStart_)
      PatchEachWindow(offset, written);
  }
  void PatchEachWindow(int64_t offset, std::span<const uint8_t> written);
  void NoteWindowBounds();
  void ClearWindows();
  bool ReadMappedAndPending(int64_t offset, std::span<uint8_t> bytes);
  bool OneRunHolds(int64_t offset, size_t length) const;
  void LayPendingOver(int64_t offset, std::span<uint8_t> bytes) const;
  size_t ExtendWithPending(int64_t offset, std::span<uint8_t> bytes, size_t fromFile) const;
  int64_t PendingEnd() const { return pendingEnd_; }
  [[nodiscard]] bool WriteAnywhere(int64_t offset, std::span<const uint8_t> bytes, int64_t& written);
  [[nodiscard]] bool AddToPending(int64_t offset, std::span<const uint8_t> bytes);
  // A write inside the run written last, or one starting in the run that ends last: the
  // write touches no other run, and goes in without looking at them.
  bool AddToKnownRun(int64_t offset, std::span<const uint8_t> bytes) {
    if (lastRun_ != kNoRun) {
      Run& run = pending_[lastRun_];
      if (run.start <= offset && offset + static_cast<int64_t>(bytes.size()) <= run.End()) {
        std::memcpy(run.bytes.data() + (offset - run.start), bytes.data(), bytes.size());
        return true;
      }
    }
    return tailRun_ != kNoRun && AddToTailRun(offset, bytes);
  }
  bool AddToTailRun(int64_t offset, std::span<const uint8_t> bytes);
  void JoinRuns(std::vector<Run>::iterator first, int64_t offset, std::span<const uint8_t> bytes);
  void NoteTailRun();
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
  // Where the windows' bytes lie, from the first start to the last end: writes outside
  // patch no window.
  int64_t windowsStart_ = 0;
  int64_t windowsEnd_ = 0;
  // This handle wrote to the file: reading it whole could no longer be worth it.
  bool wrote_ = false;
  std::vector<Run> pending_;
  // The bytes of all runs.
  size_t pendingBytes_ = 0;
  // Where the runs end, and the run that ends there (kNoRun without runs): a write that
  // starts in it, as appending does, touches no other run.
  int64_t pendingEnd_ = 0;
  size_t tailRun_ = kNoRun;
  // The run that took the last write.
  size_t lastRun_ = kNoRun;
  // The buffer of a run gone, kept for the next one.
  std::vector<uint8_t> spare_;
};
