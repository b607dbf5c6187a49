#include "ol/disk/OLFreeList.h"

#include <string>

#include "ol/disk/OLDiskBytes.h"
#include "ol/disk/OLFileSpaceManager.h"
#include "ol/errors/OLMessageText.h"

namespace {

// An extent at most this much larger than a request is handed out whole.
constexpr int32_t kLargestKeptTail = 7;
// Allocate and Free call each other when a free-list block is added or removed; a
// sound file needs two levels, more means the ring is damaged.
constexpr int kMaxNesting = 6;

class NestingGuard {
 public:
  explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

OLFreeList::OLFreeList(OLFileSpaceManager& manager, Form form) : manager_(manager), form_(form) {}

OLFreeList::~OLFreeList() = default;

int32_t OLFreeList::BlockSize() const { return 4 + 8 * form_.capacity + 8; }

bool OLFreeList::CreateFirstBlock() {
  current_ = Block{OLFileSpaceManager::FirstListOffset(), OLFileSpaceManager::FirstListOffset(), {}};
  return Store(current_);
}

bool OLFreeList::Load(int32_t offset) {
  std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize()));
  if (!manager_.ReadAt(offset, bytes)) return false;
  Block block;
  if (!Decode(offset, bytes, block)) return false;
  current_ = std::move(block);
  return true;
}

int32_t OLFreeList::Allocate(int32_t n) {
  NestingGuard guard(nesting_);
  if (nesting_ > kMaxNesting) {
    Damaged("free-list ring", current_.offset);
    return -1;
  }
  if (n < 0 || n > INT32_MAX - 8) return -1;
  int32_t size = AllocatedSize(n);
  int32_t blockStart = -1;
  const int32_t start = current_.offset;
  for (int32_t steps = 0;;) {
    const int fit = FirstFit(size);
    if (fit >= 0) {
      blockStart = Take(static_cast<size_t>(fit), size);
      if (!SettleAfterTake()) return -1;
      break;
    }
    if (current_.next == start) {
      // The block at the end of data comes with its length word written.
      blockStart = manager_.AppendBlock(size);
      return blockStart < 0 || manager_.InDoubt() ? -1 : blockStart + 4;
    }
    if (++steps > RingLimit()) {
      Damaged("free-list ring", current_.next);
      return -1;
    }
    if (!Load(current_.next)) return -1;
  }
  if (!manager_.WriteInt32At(blockStart, size)) return -1;
  return manager_.InDoubt() ? -1 : blockStart + 4;
}

bool OLFreeList::AppendsAtEnd(int32_t n) const {
  return n >= 0 && n <= INT32_MAX - 8 && current_.next == current_.offset && FirstFit(AllocatedSize(n)) < 0;
}

int OLFreeList::FirstFit(int32_t size) const {
  for (size_t i = 0; i < current_.extents.size(); ++i)
    if (current_.extents[i].size >= size) return static_cast<int>(i);
  return -1;
}

// Cuts the block from the front of the extent, or takes the extent whole (size grows
// by its tail) when too little would be left. Answers the block's offset.
int32_t OLFreeList::Take(size_t index, int32_t& size) {
  auto& extents = current_.extents;
  Extent& extent = extents[index];
  const int32_t blockStart = extent.offset;
  if (extent.size - size > kLargestKeptTail) {
    extent.offset += size;
    extent.size -= size;
  } else {
    size = extent.size;
    extents.erase(extents.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return blockStart;
}

// A block that still has extents, or the only block of the ring, is written back; an
// emptied block of a longer ring leaves the ring and its space is freed.
bool OLFreeList::SettleAfterTake() {
  if (!current_.extents.empty() || current_.next == current_.offset) return Store(current_);
  return UnlinkEmptyBlock();
}

bool OLFreeList::UnlinkEmptyBlock() {
  const Block emptied = current_;
  const int32_t first = OLFileSpaceManager::FirstListOffset();
  if (emptied.offset == first) {
    // The first block never moves: its successor's contents take its place.
    if (!Load(emptied.next)) return false;
    const int32_t successor = current_.offset;
    current_.offset = first;
    return Store(current_) && Free(successor, BlockSize());
  }
  if (!Load(first)) return false;
  for (int32_t steps = 0; current_.next != emptied.offset;) {
    if (++steps > RingLimit()) return Damaged("free-list ring", current_.next);
    if (!Load(current_.next)) return false;
  }
  current_.next = emptied.next;
  return Store(current_) && Free(emptied.offset, BlockSize());
}

bool OLFreeList::Free(int32_t offset, int32_t length) {
  NestingGuard guard(nesting_);
  if (nesting_ > kMaxNesting) return Damaged("free-list ring", current_.offset);
  if (manager_.ReleaseAtEnd(offset, length)) return !manager_.InDoubt();
  const int32_t start = current_.offset;
  for (int32_t steps = 0;;) {
    switch (OfferExtent(offset, length)) {
      case Offer::kTaken:
        return Store(current_);
      case Offer::kOverlap:
        return Damaged("freed block overlapping a free extent", offset);
      case Offer::kRefused:
        break;
    }
    if (current_.next == start) return AddBlockFor(offset, length);
    if (++steps > RingLimit()) return Damaged("free-list ring", current_.next);
    if (!Load(current_.next)) return false;
  }
}

OLFreeList::Offer OLFreeList::OfferExtent(int32_t offset, int32_t length) {
  auto& extents = current_.extents;
  const int64_t end = int64_t{offset} + length;
  size_t insertAt = extents.size();
  for (size_t i = 0; i < extents.size(); ++i) {
    Extent& extent = extents[i];
    const int64_t extentEnd = int64_t{extent.offset} + extent.size;
    if (offset == extentEnd) {
      const bool hasNext = i + 1 < extents.size();
      if (hasNext && end > extents[i + 1].offset) return Offer::kOverlap;
      extent.size += length;
      if (hasNext && end == extents[i + 1].offset) {
        extent.size += extents[i + 1].size;
        extents.erase(extents.begin() + static_cast<std::ptrdiff_t>(i + 1));
      }
      return Offer::kTaken;
    }
    if (end == extent.offset) {
      extent.offset = offset;
      extent.size += length;
      return Offer::kTaken;
    }
    if (offset < extentEnd && end > extent.offset) return Offer::kOverlap;
    if (insertAt == extents.size() && extent.offset > offset) insertAt = i;
  }
  if (static_cast<int32_t>(extents.size()) >= form_.capacity) return Offer::kRefused;
  extents.insert(extents.begin() + static_cast<std::ptrdiff_t>(insertAt), Extent{offset, length});
  return Offer::kTaken;
}

// Every block refused the extent: a new block joins the ring right after the block
// that is current once its space has been found (finding it may have moved round the
// ring), and holds the extent.
bool OLFreeList::AddBlockFor(int32_t offset, int32_t length) {
  const int32_t payload = Allocate(BlockSize() - 4);
  if (payload < 0) return false;
  Block added{payload - 4, current_.next, {Extent{offset, length}}};
  current_.next = added.offset;
  if (!Store(current_) || !Store(added)) return false;
  current_ = std::move(added);
  return true;
}

bool OLFreeList::Store(const Block& block) {
  std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize()), 0);
  const size_t capacity = static_cast<size_t>(form_.capacity);
  bytes[0] = static_cast<uint8_t>(form_.magic & 0xFF);
  bytes[1] = static_cast<uint8_t>(form_.magic >> 8);
  for (size_t i = 0; i < block.extents.size(); ++i) {
    oldisk::StoreInt32(&bytes[4 + 4 * i], block.extents[i].offset);
    oldisk::StoreInt32(&bytes[4 + 4 * (capacity + i)], block.extents[i].size);
  }
  oldisk::StoreInt32(&bytes[4 + 8 * capacity], static_cast<int32_t>(block.extents.size()));
  oldisk::StoreInt32(&bytes[8 + 8 * capacity], block.next);
  return manager_.WriteAt(block.offset, bytes);
}

bool OLFreeList::Decode(int32_t offset, const std::vector<uint8_t>& bytes, Block& block) {
  const size_t capacity = static_cast<size_t>(form_.capacity);
  const uint16_t magic = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  if (magic != form_.magic) {
    manager_.RecordDataError(
        OLMessageText(OLCollMessage_MAGIC(), static_cast<long>(magic), static_cast<long>(form_.magic)).Text());
    return false;
  }
  const int32_t count = oldisk::LoadInt32(&bytes[4 + 8 * capacity]);
  if (count < 0 || count > form_.capacity) return Damaged("free-list extent count", offset);
  block.offset = offset;
  block.next = oldisk::LoadInt32(&bytes[8 + 8 * capacity]);
  block.extents.clear();
  for (size_t i = 0; i < static_cast<size_t>(count); ++i)
    block.extents.push_back(
        Extent{oldisk::LoadInt32(&bytes[4 + 4 * i]), oldisk::LoadInt32(&bytes[4 + 4 * (capacity + i)])});
  return CheckExtents(block);
}

// Extents lie inside the data, ascending and apart; the next block is the first block
// or a whole block inside the data other than this one.
bool OLFreeList::CheckExtents(const Block& block) {
  const int64_t dataStart = manager_.FirstDataOffset();
  const int64_t end = manager_.EndOfData();
  int64_t previousEnd = dataStart;
  for (const Extent& extent : block.extents) {
    if (extent.offset < previousEnd || extent.size <= 0 || int64_t{extent.offset} + extent.size > end)
      return Damaged("free extent", block.offset);
    previousEnd = int64_t{extent.offset} + extent.size;
  }
  const bool nextIsFirst = block.next == OLFileSpaceManager::FirstListOffset();
  const bool nextInData = block.next >= dataStart && int64_t{block.next} + BlockSize() <= end;
  if (!(nextIsFirst || nextInData) || (block.next == block.offset && !nextIsFirst))
    return Damaged("free-list next offset", block.offset);
  return true;
}

// A ring cannot hold more blocks than fit in the data.
int32_t OLFreeList::RingLimit() const {
  return (manager_.EndOfData() - manager_.FirstDataOffset()) / BlockSize() + 1;
}

bool OLFreeList::Damaged(const char* what, int32_t offset) {
  manager_.RecordDataError("Damaged file: bad " + std::string(what) + " at offset " + std::to_string(offset));
  return false;
}
