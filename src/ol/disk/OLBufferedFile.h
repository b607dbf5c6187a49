#pragma once
// A file of the simulated machine read and written at offsets, with no positioning
// calls. Reads are served from two windows: the file's first bytes, where the headers
// of its structures live, and one that follows the reads. Writes gather in a few runs
// of pending bytes, a write that touches a run joining it (also across a small gap
// whose bytes a window holds, so that neighbouring headers go out together), and each
// run goes to the
// file in one positioned write when the runs grow many or large, when a read needs
// their bytes, and at Flush and Close. Writes keep the windows up to date, so reads
// always see what was written. Every host call honours the injected file faults
// (plat::FileFaults).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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
  static constexpr size_t kReadWindowBytes = 4096;
  static constexpr size_t kHeadBytes = 4096;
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
  struct Window {
    int64_t start = 0;
    std::vector<uint8_t> bytes;
    bool Holds(int64_t offset, size_t length) const;
    void Patch(int64_t offset, std::span<const uint8_t> written);
  };

  bool Overlaps(int64_t offset, size_t length) const;
  bool NeedsPendingBytes(int64_t offset, size_t length) const;
  size_t PendingBytes() const;
  int64_t PendingEnd() const;
  [[nodiscard]] bool AddToPending(int64_t offset, std::span<const uint8_t> bytes);
  void BridgeGaps(int64_t offset, int64_t end);
  void Bridge(Run& run, int64_t from, int64_t to);
  [[nodiscard]] bool WriteOut(int64_t offset, std::span<const uint8_t> bytes);
  [[nodiscard]] bool Fill(Window& window, int64_t offset, size_t length);
  void Forget();

  int descriptor_ = -1;
  bool canRead_ = false;
  bool canWrite_ = false;
  bool appends_ = false;
  // The file's size on the host as last seen or made by this file's writes.
  int64_t hostSize_ = 0;
  // The file's first bytes, where the headers of its structures live, and a window that
  // follows the reads.
  Window head_;
  Window window_;
  std::vector<Run> pending_;
};
