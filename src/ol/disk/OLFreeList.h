#pragma once
// The free extents of an OLFileSpaceManager file, kept in a ring of free-list blocks
// stored in the file. One block (the current block) is held in memory; the others
// are read when an allocation or a free goes round the ring.
//
// Block image: magic (uint16), two unused bytes, the extent offsets, the extent sizes,
// the number of extents in use, the offset of the next block. The two forms differ
// only in magic and number of extent slots.

#include <cstddef>
#include <cstdint>
#include <vector>

class OLFileSpaceManager;

class OLFreeList {
 public:
  struct Form {
    uint16_t magic;
    int32_t capacity;  // extent slots per block
  };

  virtual ~OLFreeList();
  OLFreeList(const OLFreeList&) = delete;
  OLFreeList& operator=(const OLFreeList&) = delete;

  // Bytes of one block in the file: 268 for the large form, 92 for the small.
  int32_t BlockSize() const;
  // The size of the block, length word included, that Allocate(n) takes at the end of
  // data: n and the length word, rounded up to whole 32-bit words.
  static int32_t AllocatedSize(int32_t n) { return (n + 7) & ~3; }
  uint16_t Magic() const { return form_.magic; }
  int32_t CurrentOffset() const { return current_.offset; }

  // Makes an empty block at the first-list offset pointing at itself and writes it.
  [[nodiscard]] bool CreateFirstBlock();
  // Reads and checks the block at offset and makes it the current block.
  [[nodiscard]] bool Load(int32_t offset);

  // First fit of n caller bytes round the ring, else space at the end of data. Writes
  // the block's length word and answers the offset past it, -1 on failure.
  int32_t Allocate(int32_t n);
  // True when Allocate(n) would append the block at the end of data without reading
  // another block: the ring is the current block alone and none of its extents holds it.
  bool AppendsAtEnd(int32_t n) const;
  // Takes back the block [offset, offset + length); false on failure.
  [[nodiscard]] bool Free(int32_t offset, int32_t length);

 protected:
  OLFreeList(OLFileSpaceManager& manager, Form form);

 private:
  struct Extent {
    int32_t offset;
    int32_t size;
  };
  struct Block {
    int32_t offset = -1;
    int32_t next = -1;
    std::vector<Extent> extents;
  };
  enum class Offer { kTaken, kRefused, kOverlap };

  int FirstFit(int32_t size) const;
  int32_t Take(size_t index, int32_t& size);
  [[nodiscard]] bool SettleAfterTake();
  [[nodiscard]] bool UnlinkEmptyBlock();
  Offer OfferExtent(int32_t offset, int32_t length);
  [[nodiscard]] bool AddBlockFor(int32_t offset, int32_t length);
  [[nodiscard]] bool Store(const Block& block);
  [[nodiscard]] bool Decode(int32_t offset, const std::vector<uint8_t>& bytes, Block& block);
  [[nodiscard]] bool CheckExtents(const Block& block);
  int32_t RingLimit() const;
  bool Damaged(const char* what, int32_t offset);

  OLFileSpaceManager& manager_;
  Form form_;
  Block current_;
  int nesting_ = 0;
};
