#include "ol/disk/OLFileSpaceManager.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "ol/disk/OLDiskBytes.h"
#include "ol/disk/OLFreeList.h"
#include "ol/disk/OLLargeFreeList.h"
#include "ol/disk/OLSmallFreeList.h"
#include "ol/errors/OLMessageText.h"

namespace {

enum HeaderField { kRootField = 0, kEndField = 1 };

std::string DamageText(const std::string& what, int64_t offset) {
  return "Damaged file: " + what + " at offset " + std::to_string(offset);
}

}  // namespace

OLFileSpaceManager::OLFileSpaceManager(const char* name, const char* mode, const OLFileSeal* expected)
    : file_(std::make_unique<OLBinaryFile>(name, mode)) {
  if (!file_->IsOpen()) return;
  OLFileSeal found;
  if (expected != nullptr && (!file_->Seal(found) || found != *expected)) {
    RecordDataError("Damaged file: its " + std::to_string(found.size) + " bytes are not the " +
                    std::to_string(expected->size) + " it was closed with");
    return;
  }
  if (file_->HasZeroSize())
    CreateNewFile();
  else
    ReadExistingFile();
}

OLFileSpaceManager::~OLFileSpaceManager() = default;

// One change, begun while the file holds no data, so that nothing is kept to undo.
void OLFileSpaceManager::CreateNewFile() {
  BeginChange();
  listSize_ = OLLargeFreeList::kBlockSize;
  std::array<uint8_t, kHeaderSize> header{};
  oldisk::StoreInt32(&header[0], kNoBlock);
  oldisk::StoreInt32(&header[4], FirstDataOffset());
  oldisk::StoreInt32(&header[8], listSize_);
  auto freeList = std::make_unique<OLLargeFreeList>(*this);
  bool created = RawWrite(0, header);
  if (created) end_ = FirstDataOffset();
  created = created && freeList->CreateFirstBlock();
  if (EndChange() && created) freeList_ = std::move(freeList);
}

void OLFileSpaceManager::ReadExistingFile() {
  if (!ReadHeader()) return;
  std::unique_ptr<OLFreeList> freeList;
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
  if (root != kNoBlock && (root - 4 < dataStart || root > end)) {
    RecordDataError(DamageText("root offset " + std::to_string(root), 0));
    return false;
  }
  listSize_ = listSize;
  root_ = root;
  end_ = end;
  return true;
}

template <class Operation>
auto OLFileSpaceManager::AsChange(Operation operation) {
  BeginChange();
  const auto result = operation();
  const bool written = EndChange();
  return written ? result : decltype(result){};
}

int32_t OLFileSpaceManager::AllocateBlock(int32_t n) {
  if (!IsUsable()) return kNoBlock;
  const int32_t offset = AsChange([&] {
    const int32_t block = freeList_->Allocate(n);
    return block >= 0 && TakeAsRootIfFirst(block) ? block : 0;
  });
  return offset > 0 ? offset : kNoBlock;
}

bool OLFileSpaceManager::TakeAsRootIfFirst(int32_t offset) {
  if (root_ != kNoBlock) return true;
  root_ = offset;
  return WriteHeaderField(kRootField, root_);
}

// Begins the change and, at the end of data, the gathering of the block with its length
// word; false, with nothing begun, when AllocateBlock(n) would not take the block there
// or writing there would overwrite bytes the change under way keeps.
bool OLFileSpaceManager::BeginFilling(int32_t n) {
  if (!IsUsable() || !freeList_->AppendsAtEnd(n)) return false;
  const int32_t size = OLFreeList::AllocatedSize(n);
  const bool keepsNothing = changeDepth_ == 0 || end_ >= changeStartEnd_;
  if (!keepsNothing || int64_t{end_} + size > INT32_MAX) return false;
  BeginChange();
  static_cast<void>(file_->SetPosition(end_));  // a usable file is open
  file_->BeginGathering();
  static_cast<void>(file_->WriteValue(size));  // a failed write shows in the error flag
  return true;
}

int32_t OLFileSpaceManager::EndFilling(int32_t n) {
  const int32_t offset = TakeFilledBlock(n);
  const bool written = EndChange();
  return written ? offset : kNoBlock;
}

// Zeros follow the caller's bytes to the block's end; the gathering pauses, so that the
// next block appended goes on with it, and the block, which starts at the end of data,
// becomes the last of the data. A write of the gathered bytes that fails now or later
// fails the change.
int32_t OLFileSpaceManager::TakeFilledBlock(int32_t n) {
  const int32_t blockStart = end_;
  const int32_t size = OLFreeList::AllocatedSize(n);
  const int64_t offset = int64_t{blockStart} + 4;
  const int64_t filledEnd = file_->Position();
  const bool fits = filledEnd >= offset && filledEnd - offset <= n;
  const bool zeroed = fits && WriteZeros(filledEnd, blockStart + int64_t{size} - filledEnd);
  file_->PauseGathering();
  if (file_->HadError()) {
    RecordError(kWriteError, OLMessageText(OLCollMessage_WRITEERR()).Text());
    return kNoBlock;
  }
  if (!zeroed) return kNoBlock;
  end_ = blockStart + size;
  if (!EndOfDataMoved() || !TakeAsRootIfFirst(static_cast<int32_t>(offset))) return kNoBlock;
  return static_cast<int32_t>(offset);
}

bool OLFileSpaceManager::FreeBlock(int32_t offset) {
  if (!IsUsable()) return false;
  return AsChange([&] { return FreeWholeBlock(offset); });
}

bool OLFileSpaceManager::FreeWholeBlock(int32_t offset) {
  if (offset == kNoBlock || offset == root_) return true;
  const int64_t blockStart = int64_t{offset} - 4;
  int32_t length = 0;
  if (blockStart < FirstDataOffset() || offset > end_) {
    RecordDataError(DamageText("freed block outside the data", offset));
    return false;
  }
  if (!ReadInt32At(static_cast<int32_t>(blockStart), length)) return false;
  if (length < 4 || blockStart + length > end_) {
    RecordDataError(DamageText("block length " + std::to_string(length), blockStart));
    return false;
  }
  return freeList_->Free(static_cast<int32_t>(blockStart), length);
}

int32_t OLFileSpaceManager::ExtendEnd(int32_t size) {
  if (!IsUsable()) return kNoBlock;
  const int32_t offset = AsChange([&] { return TakeAtEnd(size, NewBytes::kZeros); });
  return offset > 0 ? offset : kNoBlock;
}

int32_t OLFileSpaceManager::AppendBlock(int32_t size) {
  if (!IsUsable()) return kNoBlock;
  const int32_t offset = AsChange([&] { return TakeAtEnd(size, NewBytes::kBlock); });
  return offset > 0 ? offset : kNoBlock;
}

int32_t OLFileSpaceManager::TakeAtEnd(int32_t size, NewBytes newBytes) {
  const int64_t newEnd = int64_t{end_} + size;
  if (size < (newBytes == NewBytes::kBlock ? 4 : 0) || newEnd > INT32_MAX) {
    RecordDataError(DamageText("file full: no room for " + std::to_string(size) + " bytes", end_));
    return kNoBlock;
  }
  const int32_t oldEnd = end_;
  const bool written = newBytes == NewBytes::kBlock ? WriteNewBlock(oldEnd, size) : WriteZeros(oldEnd, size);
  if (!written) return kNoBlock;
  end_ = static_cast<int32_t>(newEnd);
  if (!EndOfDataMoved()) return kNoBlock;
  return oldEnd;
}

// The length word and the zeros after it go as one write where the block is small.
bool OLFileSpaceManager::WriteNewBlock(int64_t offset, int32_t size) {
  if (size > kLargestImagedBlock) {
    std::array<uint8_t, 4> lengthWord{};
    oldisk::StoreInt32(lengthWord.data(), size);
    return WriteZeros(offset + 4, size - 4) && RawWrite(offset, lengthWord);
  }
  std::array<uint8_t, kLargestImagedBlock> image;
  oldisk::StoreInt32(image.data(), size);
  std::fill_n(image.begin() + 4, size - 4, uint8_t{0});
  return RawWrite(offset, std::span<const uint8_t>(image.data(), static_cast<size_t>(size)));
}

bool OLFileSpaceManager::ReleaseAtEnd(int32_t offset, int32_t size) {
  if (int64_t{offset} + size < end_) return false;
  end_ = offset;
  // A failed write leaves the manager in doubt, which the caller checks.
  static_cast<void>(EndOfDataMoved());
  return true;
}

// Inside a change the header's end of data is written once, as the change ends: a
// change that appends block after block writes it once.
bool OLFileSpaceManager::EndOfDataMoved() {
  if (changeDepth_ == 0) return WriteHeaderField(kEndField, end_);
  endOfDataToWrite_ = true;
  return true;
}

bool OLFileSpaceManager::WriteMovedEndOfData() {
  if (!endOfDataToWrite_) return true;
  endOfDataToWrite_ = false;
  return WriteHeaderField(kEndField, end_);
}

void OLFileSpaceManager::RecordDataError(const std::string& text) { RecordError(kDataError, text); }

void OLFileSpaceManager::RecordError(ErrorKind kind, const std::string& text) {
  inDoubt_ = true;
  if (changeDepth_ > 0 && changeError_ == kNoError) changeError_ = kind;
  if (HadError()) return;
  error_ = kind;
  errorText_ = text;
}

void OLFileSpaceManager::BeginOutermostChange() {
  changeStartEnd_ = end_;
  changeError_ = kNoError;
}

bool OLFileSpaceManager::EndOutermostChange() {
  // The owners' writes first: what they write may move the end of data.
  const bool endWritten = WriteAtChangeEnd();
  const bool written =
      endWritten && !inDoubt_ && WriteMovedEndOfData() && file_->FlushBuffers() && !file_->HadError();
  if (!written && !inDoubt_) RecordError(kWriteError, OLMessageText(OLCollMessage_WRITEERR()).Text());
  changeDepth_ = 0;
  endOfDataToWrite_ = false;
  if (!written) Undo();
  kept_.clear();
  keptRanges_.clear();
  keptByteCount_ = 0;
  undoActions_.clear();
  endWrites_.clear();
  return written;
}

// Every registered write runs, also after one failed, so that none is left behind.
bool OLFileSpaceManager::WriteAtChangeEnd() {
  bool written = true;
  for (const auto& write : endWrites_) written = write.second() && written;
  return written;
}

void OLFileSpaceManager::OnUndo(const void* owner, std::function<void()> restore) {
  if (NeedsUndoOf(owner)) undoActions_.emplace_back(owner, std::move(restore));
}

void OLFileSpaceManager::OnChangeEnd(const void* owner, std::function<bool()> write) {
  const bool registered = std::any_of(endWrites_.begin(), endWrites_.end(),
                                      [owner](const auto& action) { return action.first == owner; });
  if (changeDepth_ > 0 && !registered) endWrites_.emplace_back(owner, std::move(write));
}

void OLFileSpaceManager::ForgetOwner(const void* owner) {
  auto ownedBy = [owner](const auto& action) { return action.first == owner; };
  std::erase_if(undoActions_, ownedBy);
  std::erase_if(endWrites_, ownedBy);
}

bool OLFileSpaceManager::NeedsUndoOf(const void* owner) const {
  return changeDepth_ > 0 && std::none_of(undoActions_.begin(), undoActions_.end(),
                                          [owner](const auto& action) { return action.first == owner; });
}

// A change that failed for want of writing is undone and leaves the file sound; one
// that met damage leaves it in doubt even when its own writes could be put back.
void OLFileSpaceManager::Undo() {
  const bool writeFailure = changeError_ == kWriteError || changeError_ == kSeekError;
  if (!file_->IsOpen() || !PutBackKeptBytes() || !writeFailure) return;
  ReadStructureAgain();
  if (!IsUsable()) return;
  for (const auto& action : undoActions_) action.second();
}

// The failure's flags are cleared and the file's end is asked again before the kept
// bytes go back.
bool OLFileSpaceManager::PutBackKeptBytes() {
  file_->ResetErrorFlags();
  if (!file_->SetPositionToEnd()) return false;
  for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept) {
    if (!file_->SetPosition(kept->offset) ||
        !file_->WriteValues(kept->bytes.data(), static_cast<uint32_t>(kept->bytes.size())))
      return false;
  }
  return file_->FlushBuffers() && !file_->HadError();
}

void OLFileSpaceManager::ReadStructureAgain() {
  freeList_.reset();
  root_ = kNoBlock;
  end_ = kNoBlock;
  listSize_ = 0;
  inDoubt_ = false;
  ReadExistingFile();
}

bool OLFileSpaceManager::Close(OLFileSeal* sealed) {
  const bool sound = IsUsable() && WriteMovedEndOfData() && (sealed == nullptr || file_->Seal(*sealed));
  freeList_.reset();
  inDoubt_ = true;
  return file_->Close() && sound;
}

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

bool OLFileSpaceManager::WriteAt(int32_t offset, std::span<const uint8_t> bytes, std::span<const uint8_t> before) {
  if (!InsideData(offset, static_cast<int64_t>(bytes.size()))) return false;
  return AsChange([&] { return RawWrite(offset, bytes, before); });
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

bool OLFileSpaceManager::WriteHeaderField(int index, int32_t value) { return WriteInt32At(4 * index, value); }

bool OLFileSpaceManager::RefuseOutsideData(int64_t offset, int64_t length) {
  RecordDataError(
      "Damaged file: bytes " + std::to_string(offset) + " to " + std::to_string(offset + length) +
      " lie outside the data, which ends at " + std::to_string(end_));
  return false;
}

bool OLFileSpaceManager::SeekFailed() {
  if (file_->HadError())
    RecordError(kWriteError, OLMessageText(OLCollMessage_WRITEERR()).Text());
  else
    RecordError(kSeekError, OLMessageText(OLCollMessage_SEEKERR()).Text());
  return false;
}

// A read that sets the file's error flag may have failed writing out the pending
// bytes before it: it counts as a failed write, so the change is undone; a file that
// truly cannot be read fails again when its structure is read back.
bool OLFileSpaceManager::RawRead(int64_t offset, std::span<uint8_t> bytes) {
  if (!Seek(offset)) return false;
  if (file_->ReadValues(bytes.data(), static_cast<uint32_t>(bytes.size()))) return true;
  if (file_->HadError())
    RecordError(kWriteError, OLMessageText(OLCollMessage_WRITEERR()).Text());
  else
    RecordError(kReadError, OLMessageText(OLCollMessage_READERR()).Text());
  return false;
}

// The file's error flag counts: pending bytes written out during this write may have
// failed even when the bytes themselves went into the buffer.
bool OLFileSpaceManager::RawWrite(int64_t offset, std::span<const uint8_t> bytes, std::span<const uint8_t> before) {
  // Bytes from where the change began to hold no data need no keeping.
  const bool keeps = changeDepth_ > 0 && offset < changeStartEnd_;
  if (keeps && !KeepBytesBefore(offset, bytes.size(), before)) return false;
  if (!Seek(offset)) return false;
  if (file_->WriteValues(bytes.data(), static_cast<uint32_t>(bytes.size())) && !file_->HadError()) return true;
  RecordError(kWriteError, OLMessageText(OLCollMessage_WRITEERR()).Text());
  return false;
}

// Only bytes the change has not kept yet are kept: those it kept hold what the file held
// when the change began, which is what the undo puts back.
bool OLFileSpaceManager::KeepBytesBefore(int64_t offset, size_t length, std::span<const uint8_t> before) {
  const int64_t end = std::min(offset + static_cast<int64_t>(length), int64_t{changeStartEnd_});
  if (end <= offset || AllKept(offset, end)) return true;
  const auto unkept = UnkeptRanges(offset, end);
  if (unkept.empty()) return true;
  for (const auto& [from, to] : unkept) {
    KeptBytes kept{from, std::vector<uint8_t>(static_cast<size_t>(to - from))};
    if (before.size() == length)
      std::copy_n(before.begin() + (from - offset), kept.bytes.size(), kept.bytes.begin());
    else if (!RawRead(from, kept.bytes))
      return false;
    keptByteCount_ += kept.bytes.size();
    kept_.push_back(std::move(kept));
  }
  MarkKept(offset, end);
  return true;
}

// One kept range holds the bytes, as when the change writes the same place again.
bool OLFileSpaceManager::AllKept(int64_t offset, int64_t end) const {
  auto range = keptRanges_.upper_bound(offset);
  return range != keptRanges_.begin() && std::prev(range)->second >= end;
}

std::vector<std::pair<int64_t, int64_t>> OLFileSpaceManager::UnkeptRanges(int64_t offset, int64_t end) const {
  std::vector<std::pair<int64_t, int64_t>> unkept;
  auto range = keptRanges_.upper_bound(offset);
  if (range != keptRanges_.begin() && std::prev(range)->second > offset) --range;
  int64_t from = offset;
  for (; range != keptRanges_.end() && range->first < end; ++range) {
    if (range->first > from) unkept.emplace_back(from, range->first);
    from = std::max(from, range->second);
  }
  if (from < end) unkept.emplace_back(from, end);
  return unkept;
}

// Joins [offset, end) to the kept ranges, merging every range it touches.
void OLFileSpaceManager::MarkKept(int64_t offset, int64_t end) {
  auto range = keptRanges_.upper_bound(offset);
  if (range != keptRanges_.begin() && std::prev(range)->second >= offset) --range;
  while (range != keptRanges_.end() && range->first <= end) {
    offset = std::min(offset, range->first);
    end = std::max(end, range->second);
    range = keptRanges_.erase(range);
  }
  keptRanges_.emplace(offset, end);
}

// In chunks large enough that a block of any usual size is written by one call.
bool OLFileSpaceManager::WriteZeros(int64_t offset, int64_t length) {
  static const std::array<uint8_t, 64 * 1024> zeros{};
  while (length > 0) {
    const auto chunk = static_cast<size_t>(std::min<int64_t>(length, zeros.size()));
    if (!RawWrite(offset, std::span<const uint8_t>(zeros.data(), chunk))) return false;
    offset += static_cast<int64_t>(chunk);
    length -= static_cast<int64_t>(chunk);
  }
  return true;
}
