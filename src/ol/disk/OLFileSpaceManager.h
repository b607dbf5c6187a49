#pragma once
// A heap of variable-sized blocks inside one binary file. The file starts with a
// 12-byte header (root offset, end of data, free-list block size) followed by the
// first free-list block; free extents are kept in a ring of free-list blocks stored in
// the file, so the file can be closed and reopened without losing track of its space.
//
// The file comes from outside: every number read from it is checked before use. A
// damaged or unreadable file makes the failing operation answer -1 or false and sets
// the manager's error state, which stays set; from then on every operation refuses, so
// nothing more is written into a file whose structure is in doubt.
//
// Every operation that changes the file is a change (see BeginChange): its writes reach
// the file whole, or a failed write takes the file back to what it held before the
// operation, so that a full disk or a failing write never costs what earlier
// operations stored.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ol/disk/OLBinaryFile.h"
#include "ol/disk/OLFileSeal.h"

class OLFreeList;

class OLFileSpaceManager {
 public:
  // What went wrong first; the file errors use the codes of OLFileIOError.
  enum ErrorKind : int { kNoError = 0, kSeekError = 1, kReadError = 2, kWriteError = 3, kDataError = 4 };

  static constexpr int32_t kHeaderSize = 12;
  static constexpr int32_t kNoBlock = -1;

  // Opens the file (no mode: "rb+", else "wb+"). An empty file receives a new header
  // and an empty large free-list block. Under a seal (`expected`) the file is first
  // checked against it: other bytes leave the manager unusable with a data error, and
  // nothing is written into the file.
  explicit OLFileSpaceManager(const char* name, const char* mode = nullptr, const OLFileSeal* expected = nullptr);
  ~OLFileSpaceManager();
  OLFileSpaceManager(const OLFileSpaceManager&) = delete;
  OLFileSpaceManager& operator=(const OLFileSpaceManager&) = delete;

  // A block for n caller bytes; the answer points past the block's length word. The
  // first block ever allocated becomes the root block. -1 on failure.
  [[nodiscard]] int32_t AllocateBlock(int32_t n);
  // As AllocateBlock and the caller's n bytes written into the block, in the usual case
  // of a block taken at the end of data (the free list holding no room for it): the
  // length word, the bytes `fill(File())` writes at the file's position and zeros to the
  // block's end are gathered with the blocks appended after it and reach the file's
  // buffer as one write. No answer, and nothing written, when the block would go
  // elsewhere; -1 when the fill wrote more than n bytes or a write failed, the end of
  // data staying where it was.
  template <class Fill>
  [[nodiscard]] std::optional<int32_t> AppendFilledBlock(int32_t n, Fill&& fill) {
    if (!BeginFilling(n)) return std::nullopt;
    fill(*file_);
    return EndFilling(n);
  }
  // Gives a block back. -1 and the root block are ignored. False on failure.
  [[nodiscard]] bool FreeBlock(int32_t offset);
  // Takes size bytes at the end of data and answers their offset (-1 on failure). The
  // new bytes are written as zeros, so the file always holds its whole data.
  [[nodiscard]] int32_t ExtendEnd(int32_t size);
  // As ExtendEnd, for a block of size bytes (4 at least): its length word is written
  // before the zeros, in the same write.
  [[nodiscard]] int32_t AppendBlock(int32_t size);
  // When [offset, offset + size) reaches the end of data, the end moves back to offset.
  [[nodiscard]] bool ReleaseAtEnd(int32_t offset, int32_t size);
  static constexpr int32_t FirstListOffset() { return kHeaderSize; }

  int32_t RootOffset() const { return root_; }
  int32_t EndOfData() const { return end_; }
  // Where the blocks begin: just past the first free-list block.
  int32_t FirstDataOffset() const { return kHeaderSize + listSize_; }
  // The free-list block size of the file: 268 or 92 (0 until a header was accepted).
  int32_t FreeListBlockSize() const { return listSize_; }

  // True when the file is open, its header was sound and its structure is not in
  // doubt: no error has happened since, or the change that failed was undone.
  bool IsUsable() const { return freeList_ != nullptr && !inDoubt_; }
  // The first error ever met stays reported, also after its change was undone.
  bool HadError() const { return error_ != kNoError; }
  // True while the structure of the file is in doubt: an error not undone.
  bool InDoubt() const { return inDoubt_; }
  ErrorKind Error() const { return error_; }
  const std::string& ErrorText() const { return errorText_; }

  // Groups the writes of one operation. While a change is open, each write into the
  // data first keeps the bytes it overwrites (bytes past the end of data, which nothing
  // reaches, need no keeping). The outermost EndChange flushes the file; when any write,
  // positioning or flush of the change failed, the kept bytes are written back in
  // reverse order and the manager reads its header and free list again, so the file
  // holds what it held before the change and the manager is usable again; the
  // structures that registered with OnUndo put their memory back too. Changes nest:
  // inner ones join the outermost. The manager's own changing operations are changes.
  void BeginChange() {
    if (changeDepth_++ == 0) BeginOutermostChange();
  }
  // False when the change failed (undone or, when even that failed, in doubt).
  [[nodiscard]] bool EndChange() {
    if (changeDepth_ == 1) return EndOutermostChange();
    changeDepth_ = std::max(changeDepth_ - 1, 0);
    return !inDoubt_;
  }
  // What puts the memory of a structure kept in this file back as it was when the
  // current change began; only the first registration of each owner in a change counts.
  void OnUndo(const void* owner, std::function<void()> restore);
  // True while a change is open that holds no undo of the owner yet: an owner whose
  // restore is costly to make asks first.
  bool NeedsUndoOf(const void* owner) const;
  // What a structure kept in this file writes once as the outermost change ends, before
  // the flush: a value changed many times in one change reaches the file once. Only the
  // first registration of each owner in a change counts; a write that fails fails the
  // change.
  void OnChangeEnd(const void* owner, std::function<bool()> write);
  // A structure going away inside a change takes back what it registered with OnUndo
  // and OnChangeEnd.
  void ForgetOwner(const void* owner);
  // How many bytes the change under way keeps for its undo: each byte it overwrote once,
  // however often it was written.
  size_t KeptByteCount() const { return keptByteCount_; }
  // Writes out the buffered bytes and closes the file; false when that failed or the
  // file is in doubt. Every later operation refuses. With `sealed`, the seal of what the
  // file holds then is taken before it closes (false too when that failed).
  [[nodiscard]] bool Close(OLFileSeal* sealed = nullptr);
  // Records damage found by a structure kept in this file; the first error is kept.
  void RecordDataError(const std::string& text);

  OLBinaryFile& File() { return *file_; }
  // True unless the file was opened for reading only.
  bool IsWritable() const;
  [[nodiscard]] bool Flush();

  // Reads and writes inside the data (offsets 0 to the end of data); anything outside
  // is refused as damage. A caller that knows what the file holds where it writes may
  // give those bytes as `before` (as many as it writes): the change keeps them for its
  // undo without reading them back.
  [[nodiscard]] bool ReadAt(int32_t offset, std::span<uint8_t> bytes);
  [[nodiscard]] bool WriteAt(int32_t offset, std::span<const uint8_t> bytes, std::span<const uint8_t> before = {});
  [[nodiscard]] bool ReadInt32At(int32_t offset, int32_t& value);
  [[nodiscard]] bool WriteInt32At(int32_t offset, int32_t value);

 private:
  // A new block up to this size is written from one image on the stack.
  static constexpr int32_t kLargestImagedBlock = 1024;

  void CreateNewFile();
  [[nodiscard]] bool BeginFilling(int32_t n);
  [[nodiscard]] int32_t EndFilling(int32_t n);
  [[nodiscard]] int32_t TakeFilledBlock(int32_t n);
  [[nodiscard]] bool TakeAsRootIfFirst(int32_t offset);
  [[nodiscard]] bool FreeWholeBlock(int32_t offset);
  enum class NewBytes { kZeros, kBlock };
  [[nodiscard]] int32_t TakeAtEnd(int32_t size, NewBytes newBytes);
  void ReadExistingFile();
  [[nodiscard]] bool ReadHeader();
  [[nodiscard]] bool WriteNewBlock(int64_t offset, int32_t size);
  [[nodiscard]] bool EndOfDataMoved();
  [[nodiscard]] bool WriteMovedEndOfData();
  [[nodiscard]] bool WriteHeaderField(int index, int32_t value);
  bool InsideData(int64_t offset, int64_t length) {
    if (inDoubt_ || !file_->IsOpen()) return false;
    return (offset >= 0 && offset + length <= end_) || RefuseOutsideData(offset, length);
  }
  bool RefuseOutsideData(int64_t offset, int64_t length);
  // A positioning that fails after a failed write counts as that write failing.
  [[nodiscard]] bool Seek(int64_t offset) { return file_->SetPosition(offset) || SeekFailed(); }
  bool SeekFailed();
  void BeginOutermostChange();
  [[nodiscard]] bool EndOutermostChange();
  [[nodiscard]] bool RawRead(int64_t offset, std::span<uint8_t> bytes);
  [[nodiscard]] bool RawWrite(int64_t offset, std::span<const uint8_t> bytes, std::span<const uint8_t> before = {});
  [[nodiscard]] bool WriteZeros(int64_t offset, int64_t length);
  void RecordError(ErrorKind kind, const std::string& text);
  [[nodiscard]] bool KeepBytesBefore(int64_t offset, size_t length, std::span<const uint8_t> before);
  bool AllKept(int64_t offset, int64_t end) const;
  std::vector<std::pair<int64_t, int64_t>> UnkeptRanges(int64_t offset, int64_t end) const;
  void MarkKept(int64_t offset, int64_t end);
  [[nodiscard]] bool WriteAtChangeEnd();
  void Undo();
  [[nodiscard]] bool PutBackKeptBytes();
  void ReadStructureAgain();
  template <class Operation>
  auto AsChange(Operation operation);

  struct KeptBytes {
    int64_t offset;
    std::vector<uint8_t> bytes;
  };

  std::unique_ptr<OLBinaryFile> file_;
  std::unique_ptr<OLFreeList> freeList_;
  int32_t root_ = kNoBlock;
  int32_t end_ = kNoBlock;
  int32_t listSize_ = 0;
  ErrorKind error_ = kNoError;
  std::string errorText_;
  bool inDoubt_ = false;
  // The change under way: its depth, what it overwrote, the end of data when it began,
  // its first error and what the structures in the file restore when it is undone.
  int changeDepth_ = 0;
  std::vector<KeptBytes> kept_;
  // The data bytes kept so far, as ranges from start to end that never touch.
  std::map<int64_t, int64_t> keptRanges_;
  size_t keptByteCount_ = 0;
  int32_t changeStartEnd_ = kNoBlock;
  // The end of data moved in the change under way and the header awaits it.
  bool endOfDataToWrite_ = false;
  ErrorKind changeError_ = kNoError;
  std::vector<std::pair<const void*, std::function<void()>>> undoActions_;
  std::vector<std::pair<const void*, std::function<bool()>>> endWrites_;
};
