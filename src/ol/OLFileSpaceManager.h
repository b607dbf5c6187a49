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

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "ol/OLBinaryFile.h"

class OLFreeList;

class OLFileSpaceManager {
 public:
  // What went wrong first; the file errors use the codes of OLFileIOError.
  enum ErrorKind : int { kNoError = 0, kSeekError = 1, kReadError = 2, kWriteError = 3, kDataError = 4 };

  static constexpr int32_t kHeaderSize = 12;
  static constexpr int32_t kNoBlock = -1;

  // Opens the file (no mode: "rb+", else "wb+"). An empty file receives a new header
  // and an empty large free-list block.
  explicit OLFileSpaceManager(const char* name, const char* mode = nullptr);
  ~OLFileSpaceManager();
  OLFileSpaceManager(const OLFileSpaceManager&) = delete;
  OLFileSpaceManager& operator=(const OLFileSpaceManager&) = delete;

  // A block for n caller bytes; the answer points past the block's length word. The
  // first block ever allocated becomes the root block. -1 on failure.
  int32_t AllocateBlock(int32_t n);
  // Gives a block back. -1 and the root block are ignored. False on failure.
  bool FreeBlock(int32_t offset);
  // Takes size bytes at the end of data and answers their offset (-1 on failure). The
  // new bytes are written as zeros, so the file always holds its whole data.
  int32_t ExtendEnd(int32_t size);
  // When [offset, offset + size) reaches the end of data, the end moves back to offset.
  bool ReleaseAtEnd(int32_t offset, int32_t size);
  static constexpr int32_t FirstListOffset() { return kHeaderSize; }

  int32_t RootOffset() const { return root_; }
  int32_t EndOfData() const { return end_; }
  // Where the blocks begin: just past the first free-list block.
  int32_t FirstDataOffset() const { return kHeaderSize + listSize_; }
  // The free-list block size of the file: 268 or 92 (0 until a header was accepted).
  int32_t FreeListBlockSize() const { return listSize_; }

  // True when the file is open, its header was sound and no error has happened since.
  bool IsUsable() const;
  bool HadError() const { return error_ != kNoError; }
  ErrorKind Error() const { return error_; }
  const std::string& ErrorText() const { return errorText_; }
  // Records damage found by a structure kept in this file; the first error is kept.
  void RecordDataError(const std::string& text);

  OLBinaryFile& File() { return *file_; }
  // True unless the file was opened for reading only.
  bool IsWritable() const;
  bool Flush();

  // Reads and writes inside the data (offsets 0 to the end of data); anything outside
  // is refused as damage.
  bool ReadAt(int32_t offset, std::span<uint8_t> bytes);
  bool WriteAt(int32_t offset, std::span<const uint8_t> bytes);
  bool ReadInt32At(int32_t offset, int32_t& value);
  bool WriteInt32At(int32_t offset, int32_t value);

 private:
  void CreateNewFile();
  void ReadExistingFile();
  bool ReadHeader();
  bool WriteHeaderField(int index, int32_t value);
  bool InsideData(int64_t offset, int64_t length);
  bool Seek(int64_t offset);
  bool RawRead(int64_t offset, std::span<uint8_t> bytes);
  bool RawWrite(int64_t offset, std::span<const uint8_t> bytes);
  bool WriteZeros(int64_t offset, int64_t length);
  void RecordError(ErrorKind kind, const std::string& text);

  std::unique_ptr<OLBinaryFile> file_;
  std::unique_ptr<OLFreeList> freeList_;
  int32_t root_ = kNoBlock;
  int32_t end_ = kNoBlock;
  int32_t listSize_ = 0;
  ErrorKind error_ = kNoError;
  std::string errorText_;
};
