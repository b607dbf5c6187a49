/*
 * Manages a file made of a header, a first free-list block and data blocks that each start with
 * their own 4-byte length. Allocation and freeing are delegated to a large or small free list,
 * chosen by the block size in the header, while this class keeps the root offset and the end of
 * data. ReadAt and WriteAt check every range against that end before they touch the file. The
 * first error is remembered and makes the manager unusable from then on.
 */
#include "ol/OLFileSpaceManager.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ol/OLDiskBytes.h"
#include "ol/OLLargeFreeList.h"
#include "ol/OLMessageText.h"
#include "ol/OLSmallFreeList.h"

namespace {

// Positions of 4-byte numbers in the header: kEndField 1 is at byte 4.
enum HeaderField { kRootField = 0, kEndField = 1 };

std::string DamageText(const std::string& what, int64_t offset) {
  return "Damaged file: " + what + " at offset " + std::to_string(offset);
}

}  // namespace

OLFileSpaceManager::OLFileSpaceManager(const char* name, const char* mode)
    : file_(std::make_unique<OLBinaryFile>(name, mode)) {
  // Without an open file no free list is set, so IsUsable stays false.
  if (!file_->IsOpen()) return;
  if (file_->HasZeroSize())
    CreateNewFile();
  else
    ReadExistingFile();
}

OLFileSpaceManager::~OLFileSpaceManager() = default;

void OLFileSpaceManager::CreateNewFile() {
  listSize_ = OLLargeFreeList::kBlockSize;
  std::array<uint8_t, kHeaderSize> header{};
  oldisk::StoreInt32(&header[0], kNoBlock);
  oldisk::StoreInt32(&header[4], FirstDataOffset());
  oldisk::StoreInt32(&header[8], listSize_);
  if (!RawWrite(0, header)) return;
  end_ = FirstDataOffset();
  auto freeList = std::make_unique<OLLargeFreeList>(*this);
  // The list is kept only when its first block was created; otherwise the manager remains
  // unusable.
  if (freeList->CreateFirstBlock()) freeList_ = std::move(freeList);
}

void OLFileSpaceManager::ReadExistingFile() {
  if (!ReadHeader()) return;
  std::unique_ptr<OLFreeList> freeList;
  // ReadHeader has accepted only the two known sizes, so any other value here is the small one.
  if (listSize_ == OLLargeFreeList::kBlockSize)
    freeList = std::make_unique<OLLargeFreeList>(*this);
  else
    freeList = std::make_unique<OLSmallFreeList>(*this);
  if (freeList->Load(FirstListOffset())) freeList_ = std::move(freeList);
}

// The header is accepted only when its numbers describe data the file really holds:
// a known free-list size, an end of data between the first free-list block and the
// file's size, and a root offset inside the data.
bool OLFileSpaceManager::ReadHeader() {
  if (!file_->SetPositionToEnd()) {
    RecordError(kSeekError, OLMessageText(OLCollMessage_SEEKERR()).Text());
    return false;
  }
  const int64_t fileSize = file_->Position();
  if (fileSize < kHeaderSize) {
    RecordDataError(DamageText("file shorter than its header", fileSize));
    return false;
  }
  std::array<uint8_t, kHeaderSize> header{};
  // Read raw, because the checked ReadAt needs the end of data that is only now being read.
  if (!RawRead(0, header)) return false;
  const int32_t root = oldisk::LoadInt32(&header[0]);
  const int32_t end = oldisk::LoadInt32(&header[4]);
  const int32_t listSize = oldisk::LoadInt32(&header[8]);
  if (listSize != OLLargeFreeList::kBlockSize && listSize != OLSmallFreeList::kBlockSize) {
    RecordDataError(OLMessageText(OLCollMessage_FLIST(), long{OLLargeFreeList::kBlockSize}, long{listSize}).Text());
    return false;
  }
  const int64_t dataStart = kHeaderSize + listSize;
  if (end < dataStart || end > fileSize) {
    RecordDataError(DamageText("end of data " + std::to_string(end), 4));
    return false;
  }
  // The root offset points just behind its block's 4-byte length. If the data started at 100, the
  // lowest valid root would be 104.
  if (root != kNoBlock && (root - 4 < dataStart || root > end)) {
    RecordDataError(DamageText("root offset " + std::to_string(root), 0));
    return false;
  }
  // The members are set only after every check has passed.
  listSize_ = listSize;
  root_ = root;
  end_ = end;
  return true;
}

bool OLFileSpaceManager::IsUsable() const { return freeList_ != nullptr && !HadError(); }

int32_t OLFileSpaceManager::AllocateBlock(int32_t n) {
  if (!IsUsable()) return kNoBlock;
  const int32_t offset = freeList_->Allocate(n);
  if (offset < 0) return kNoBlock;
  // The first block allocated in a file without a root becomes the root, and the header records it
  // so that it is found when the file is opened again.
  if (root_ == kNoBlock) {
    root_ = offset;
    if (!WriteHeaderField(kRootField, root_)) return kNoBlock;
  }
  return offset;
}

// Takes an offset as AllocateBlock returned it. Freeing no block or the root is accepted but does
// nothing, so the root block stays in place.
bool OLFileSpaceManager::FreeBlock(int32_t offset) {
  if (!IsUsable()) return false;
  if (offset == kNoBlock || offset == root_) return true;
  // Steps back to the length field; 64 bits keep the subtraction from overflowing for a damaged
  // offset.
  const int64_t blockStart = int64_t{offset} - 4;
  int32_t length = 0;
  if (blockStart < FirstDataOffset() || offset > end_) {
    RecordDataError(DamageText("freed block outside the data", offset));
    return false;
  }
  if (!ReadInt32At(static_cast<int32_t>(blockStart), length)) return false;
  // The stored length includes its own 4 bytes, so anything smaller is damage, as is a block that
  // runs past the end of data.
  if (length < 4 || blockStart + length > end_) {
    RecordDataError(DamageText("block length " + std::to_string(length), blockStart));
    return false;
  }
  return freeList_->Free(static_cast<int32_t>(blockStart), length);
}

// Adds size zeroed bytes at the end of data and returns where they start. With the end at 1000 and
// size 24, bytes 1000 to 1023 are written, the end becomes 1024 and 1000 is returned.
int32_t OLFileSpaceManager::ExtendEnd(int32_t size) {
  if (!IsUsable()) return kNoBlock;
  const int64_t newEnd = int64_t{end_} + size;
  if (size < 0 || newEnd > INT32_MAX) {
    RecordDataError(DamageText("file full: no room for " + std::to_string(size) + " bytes", end_));
    return kNoBlock;
  }
  const int32_t oldEnd = end_;
  // The zeros go out before the header field, so the header does not claim space whose writing
  // failed.
  if (!WriteZeros(oldEnd, size)) return kNoBlock;
  end_ = static_cast<int32_t>(newEnd);
  if (!WriteHeaderField(kEndField, end_)) return kNoBlock;
  return oldEnd;
}

// Gives space back only when the range reaches the end of data; otherwise answers false and
// changes nothing. The file itself is not shortened, only the recorded end moves.
bool OLFileSpaceManager::ReleaseAtEnd(int32_t offset, int32_t size) {
  if (int64_t{offset} + size < end_) return false;
  end_ = offset;
  WriteHeaderField(kEndField, end_);
  return true;
}

void OLFileSpaceManager::RecordDataError(const std::string& text) { RecordError(kDataError, text); }

void OLFileSpaceManager::RecordError(ErrorKind kind, const std::string& text) {
  // Keeps the first error, since later ones are often just its consequences.
  if (HadError()) return;
  error_ = kind;
  errorText_ = text;
}

// Only a mode that starts with 'r' and has no '+' is read-only: "rb" is, "r+b" and "wb" are not.
bool OLFileSpaceManager::IsWritable() const {
  const char* mode = file_->AccessMode();
  return mode[0] != 'r' || std::string_view(mode).find('+') != std::string_view::npos;
}

bool OLFileSpaceManager::Flush() {
  if (!file_->IsOpen()) return false;
  if (file_->FlushBuffers()) return true;
  RecordError(kWriteError, OLMessageText(OLCollMessage_WRITEERR()).Text());
  return false;
}

bool OLFileSpaceManager::ReadAt(int32_t offset, std::span<uint8_t> bytes) {
  return InsideData(offset, static_cast<int64_t>(bytes.size())) && RawRead(offset, bytes);
}

bool OLFileSpaceManager::WriteAt(int32_t offset, std::span<const uint8_t> bytes) {
  return InsideData(offset, static_cast<int64_t>(bytes.size())) && RawWrite(offset, bytes);
}

bool OLFileSpaceManager::ReadInt32At(int32_t offset, int32_t& value) {
  std::array<uint8_t, 4> bytes{};
  if (!ReadAt(offset, bytes)) return false;
  value = oldisk::LoadInt32(bytes.data());
  return true;
}

bool OLFileSpaceManager::WriteInt32At(int32_t offset, int32_t value) {
  std::array<uint8_t, 4> bytes{};
  oldisk::StoreInt32(bytes.data(), value);
  return WriteAt(offset, bytes);
}

// Goes through the checked write, so the header is not changed any more once an error is recorded.
bool OLFileSpaceManager::WriteHeaderField(int index, int32_t value) { return WriteInt32At(4 * index, value); }

// After an error every access is refused without a new message. A range may end exactly at end_,
// and the header and free-list block count as inside, since the lower limit is 0.
bool OLFileSpaceManager::InsideData(int64_t offset, int64_t length) {
  if (HadError() || !file_->IsOpen()) return false;
  if (offset >= 0 && offset + length <= end_) return true;
  RecordDataError(
      "Damaged file: bytes " + std::to_string(offset) + " to " + std::to_string(offset + length) +
      " lie outside the data, which ends at " + std::to_string(end_));
  return false;
}

bool OLFileSpaceManager::Seek(int64_t offset) {
  if (file_->SetPosition(offset)) return true;
  RecordError(kSeekError, OLMessageText(OLCollMessage_SEEKERR()).Text());
  return false;
}

// Seeks before each transfer, so no caller depends on the position left by an earlier one. It does
// not check the range; that is the caller's task.
bool OLFileSpaceManager::RawRead(int64_t offset, std::span<uint8_t> bytes) {
  if (!Seek(offset)) return false;
  if (file_->ReadValues(bytes.data(), static_cast<uint32_t>(bytes.size()))) return true;
  RecordError(kReadError, OLMessageText(OLCollMessage_READERR()).Text());
  return false;
}

bool OLFileSpaceManager::RawWrite(int64_t offset, std::span<const uint8_t> bytes) {
  if (!Seek(offset)) return false;
  if (file_->WriteValues(bytes.data(), static_cast<uint32_t>(bytes.size()))) return true;
  RecordError(kWriteError, OLMessageText(OLCollMessage_WRITEERR()).Text());
  return false;
}

// In chunks large enough that a block of any usual size is written by one call.
bool OLFileSpaceManager::WriteZeros(int64_t offset, int64_t length) {
  static const std::array<uint8_t, 64 * 1024> zeros{};
  while (length > 0) {
    // 150000 bytes go out as 65536, 65536 and 18928.
    const auto chunk = static_cast<size_t>(std::min<int64_t>(length, zeros.size()));
    // Written raw because the range lies beyond end_, where WriteAt would refuse it.
    if (!RawWrite(offset, std::span<const uint8_t>(zeros.data(), chunk))) return false;
    offset += static_cast<int64_t>(chunk);
    length -= static_cast<int64_t>(chunk);
  }
  return true;
}
