/*
 * Drives OLFileSpaceManager through allocations, frees, grouped changes and reopenings, then
 * compares the words and bytes of the file itself with values worked out by hand. A block is one
 * length word followed by its data. Allocation answers the offset of the data, so the block itself
 * starts 4 bytes earlier. Tests that read the file while a manager is open mostly flush first;
 * others close the manager by ending its scope. The last suite damages a small file of known
 * layout, or misuses it, and expects the manager to enter an error state in which it hands out
 * nothing more.
 */
#include "ol/disk/OLFileSpaceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "DiskFileFixture.h"
#include "platform/files/CRuntimeFiles.h"

namespace ol::test {
namespace {

// The list block follows the three header words: root offset, end of data and list block size. In
// the large form it holds 32 extent offsets from +4, 32 sizes from +132, the count at +260 and the
// next block's offset at +264. That makes 268 bytes, so data starts at 280.
constexpr size_t kFirstList = 12;
constexpr size_t kCountAt = kFirstList + 260;
constexpr size_t kNextAt = kFirstList + 264;
// Offsets and sizes are two parallel arrays, not pairs: extent i has its offset in one and its
// size in the other. The distance of 132 fits the 32-entry block only; the small form has room for
// 10 entries.
size_t ExtentOffsetAt(size_t block, size_t i) { return block + 4 + 4 * i; }
size_t ExtentSizeAt(size_t block, size_t i) { return block + 132 + 4 * i; }

using FileSpaceManagerTest = DiskFileTest;

TEST_F(FileSpaceManagerTest, NewFileHoldsHeaderAndEmptyLargeFreeListBlock) {
  { OLFileSpaceManager manager(Path()); ASSERT_TRUE(manager.IsUsable()); }
  // The manager's scope has ended here, so the bytes are those left by a closed file.
  const auto bytes = Bytes();
  ASSERT_EQ(bytes.size(), 280u);
  // As little-endian words: -1 for no root yet, 280 for the end of data, 268 for the size of a
  // list block.
  const std::vector<uint8_t> header{0xFF, 0xFF, 0xFF, 0xFF, 0x18, 0x01, 0x00, 0x00, 0x0C, 0x01, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12), header);
  EXPECT_EQ(bytes[12], 0x35);
  EXPECT_EQ(bytes[13], 0x12);
  for (size_t i = 16; i < kCountAt; ++i) EXPECT_EQ(bytes[i], 0) << "extent byte " << i;
  EXPECT_EQ(Int32At(kCountAt), 0);
  // The next offset is the block's own, 12: a ring of one block.
  EXPECT_EQ(Int32At(kNextAt), 12);
}

TEST_F(FileSpaceManagerTest, FirstAllocationBecomesRootAndTakesSpaceAtTheEnd) {
  {
    OLFileSpaceManager manager(Path());
    // The length word goes at 280, the old end of data, and the answer is the offset after it. 40
    // bytes and the word make 44, which moves the end to 324.
    EXPECT_EQ(manager.AllocateBlock(40), 284);
    EXPECT_EQ(manager.RootOffset(), 284);
    EXPECT_EQ(manager.EndOfData(), 324);
  }
  EXPECT_EQ(Int32At(0), 284);
  EXPECT_EQ(Int32At(4), 324);
  EXPECT_EQ(Int32At(280), 44);
  EXPECT_EQ(Bytes().size(), 324u);
}

TEST_F(FileSpaceManagerTest, RequestsRoundUpWithTheLengthWord) {
  OLFileSpaceManager manager(Path());
  EXPECT_TRUE(manager.AllocateBlock(0));
  for (int32_t n : {1, 4, 5, 8, 9}) {
    const int32_t offset = manager.AllocateBlock(n);
    ASSERT_GT(offset, 0);
    int32_t length = 0;
    ASSERT_TRUE(manager.ReadInt32At(offset - 4, length));
    // The length word counts itself, and the total is rounded up to a multiple of 4. Requests of 1
    // and 4 both give 8, 5 and 8 give 12, and 9 gives 16.
    EXPECT_EQ(length, (n + 7) & ~3) << "request " << n;
  }
}

// Blocks of every size taken at the end, each in its own change or all in one (which
// writes the header's end of data once, as it ends), leave the same file: length words,
// zeros and end of data. Sizes straddle the block written from one image.
TEST_F(FileSpaceManagerTest, BlocksAppendedInOneChangeLeaveTheFileOfSeparateChanges) {
  const auto appendAll = [this](bool oneChange) {
    {
      // Mode "wb+" empties an existing file, so the second run does not start on the first one's
      // blocks.
      OLFileSpaceManager manager(Path(), "wb+");
      if (oneChange) manager.BeginChange();
      // With their length words these take 4, 20, 1020, 1024, 1024, 5004 and 70004 bytes. From 280
      // they end at 78380.
      for (int32_t n : {0, 13, 1016, 1017, 1020, 5000, 70000}) EXPECT_GT(manager.AllocateBlock(n), 0) << n;
      // Unlike a block, this space gets no length word and no rounding: the end moves by exactly
      // 6, to 78386.
      EXPECT_GT(manager.ExtendEnd(6), 0);
      if (oneChange) {
        EXPECT_TRUE(manager.EndChange());
      }
      // Read before Close, so the header must have reached the file through the allocations or the
      // end of the change, not through closing.
      EXPECT_EQ(Int32At(4), manager.EndOfData()) << "the header holds the end of data once the change ended";
      EXPECT_TRUE(manager.Close());
    }
    return Bytes();
  };
  const std::vector<uint8_t> separate = appendAll(false);
  EXPECT_EQ(appendAll(true), separate);
  ASSERT_EQ(separate.size(), 78386u);
  const auto zerosBetween = [&separate](size_t from, size_t to) {
    return std::all_of(separate.begin() + static_cast<std::ptrdiff_t>(from),
                       separate.begin() + static_cast<std::ptrdiff_t>(to), [](uint8_t b) { return b == 0; });
  };
  // Each position is the one before plus its length: 284 + 20 = 304, 304 + 1020 = 1324, and so on
  // up to 8376 + 70004 = 78380.
  const std::vector<std::pair<size_t, int32_t>> lengthWords{{280, 4},    {284, 20},   {304, 1020},  {1324, 1024},
                                                            {2348, 1024}, {3372, 5004}, {8376, 70004}};
  for (const auto& [at, length] : lengthWords) {
    EXPECT_EQ(Int32At(at), length) << at;
    EXPECT_TRUE(zerosBetween(at + 4, at + static_cast<size_t>(length))) << at;
  }
  EXPECT_TRUE(zerosBetween(78380, 78386));
}

// Bytes a block's caller stores: `size` of them, counting up from `seed`.
std::vector<uint8_t> Counting(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  // The cast wraps after 255, so long fills repeat a run of 256 values.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
  return bytes;
}

void WriteAll(OLBinaryFile& file, const std::vector<uint8_t>& bytes) {
  // The data pointer of an empty vector may be null, so an empty fill makes no write call.
  if (!bytes.empty()) {
    EXPECT_TRUE(file.WriteValues(bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
}

// A block filled as it is appended leaves the file an allocation followed by a write of
// the same bytes leaves: length word, caller's bytes, zeros to the block's end, root and
// end of data, whether each block is its own change or all share one. Sizes straddle
// the word rounding, fills stop short of the block or fill it, and one block is larger
// than a gathering.
TEST_F(FileSpaceManagerTest, AFilledBlockLeavesTheBytesOfAnAllocationAndAWrite) {
  struct Case {
    int32_t n;
    size_t filled;
  };
  // Each pair is the requested size and how much of it the caller stores. {3, 2} and {1017, 1000}
  // leave a tail that must read as zeros, and {13, 0} leaves the whole data part zero.
  const std::vector<Case> cases{{0, 0}, {1, 1}, {3, 2}, {13, 13}, {13, 0}, {1017, 1000}, {70000, 69999}};
  const auto store = [this, &cases](bool filled, bool oneChange) {
    std::vector<int32_t> offsets;
    {
      OLFileSpaceManager manager(Path(), "wb+");
      if (oneChange) manager.BeginChange();
      uint8_t seed = 1;
      for (const Case& c : cases) {
        // The seed changes with every case, so a fill that lands in the wrong block shows up. It
        // restarts at 1 in each run, so that runs stay comparable.
        const std::vector<uint8_t> bytes = Counting(c.filled, seed++);
        if (filled) {
          const auto offset = manager.AppendFilledBlock(
              c.n, [&bytes](OLBinaryFile& file) { WriteAll(file, bytes); });
          EXPECT_TRUE(offset.has_value()) << c.n;
          // A missing offset is recorded as -1, which keeps the list as long as the cases and
          // makes the comparison of runs fail.
          offsets.push_back(offset.value_or(-1));
        } else {
          offsets.push_back(manager.AllocateBlock(c.n));
          const bool written = bytes.empty() || manager.WriteAt(offsets.back(), bytes);
          EXPECT_TRUE(written) << c.n;
        }
      }
      if (oneChange) {
        EXPECT_TRUE(manager.EndChange());
      }
      EXPECT_FALSE(manager.HadError()) << manager.ErrorText();
      EXPECT_TRUE(manager.Close());
    }
    // The offsets are compared along with the bytes, since callers depend on the offset they are
    // given.
    return std::make_pair(offsets, Bytes());
  };
  // Plain allocations and writes, each in its own change, are the reference for both ways of
  // filling.
  const auto written = store(false, false);
  EXPECT_EQ(written.first.front(), 284) << "the first block is the root";
  EXPECT_EQ(store(true, false), written);
  EXPECT_EQ(store(true, true), written);
}

// A filled block goes at the end only where the allocation would put it: a free extent
// that holds it, or an end of data moved back inside the change under way (whose bytes
// the change must keep), leave the filling to the caller, with nothing written.
TEST_F(FileSpaceManagerTest, AFilledBlockIsNotAppendedWhereTheAllocationWouldPutItElsewhere) {
  OLFileSpaceManager manager(Path());
  EXPECT_GT(manager.AllocateBlock(4), 0);
  const int32_t freed = manager.AllocateBlock(40);
  // This small block stays in use between the freed one and the next, so the free extent remains
  // 44 bytes, 288 to 332, and cannot merge with space freed later.
  EXPECT_GT(manager.AllocateBlock(4), 0);
  ASSERT_TRUE(manager.FreeBlock(freed));
  const int32_t last = manager.AllocateBlock(60);
  ASSERT_TRUE(manager.Flush());
  const auto before = Bytes();
  int fills = 0;
  const auto fill = [&fills](OLBinaryFile&) { ++fills; };
  // 40 bytes need 44 with the length word, exactly the size of the hole. An empty optional means
  // that the filler was not called and the caller has to allocate and write by itself.
  EXPECT_EQ(manager.AppendFilledBlock(40, fill), std::nullopt) << "the freed extent holds 40 bytes";
  ASSERT_TRUE(manager.Flush());
  EXPECT_EQ(Bytes(), before);
  // 41 bytes round up to 48, too much for the hole. The block goes to the end of data, 64 bytes
  // after `last`, because 60 bytes with their length word take 64.
  EXPECT_EQ(manager.AppendFilledBlock(41, fill).value_or(-1), last + 64) << "it does not hold 41";

  manager.BeginChange();
  // Freed from the end downward, each block is the last one when its turn comes, so the end moves
  // back from 452 to 404 and then to 340. Neither becomes a free extent that could hold the 41
  // bytes.
  ASSERT_TRUE(manager.FreeBlock(last + 64));
  ASSERT_TRUE(manager.FreeBlock(last));
  EXPECT_EQ(manager.AppendFilledBlock(41, fill), std::nullopt) << "the change keeps the freed last block";
  EXPECT_TRUE(manager.EndChange());
  // The one fill belongs to the block appended before the change; both refusals left the filler
  // uncalled.
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(manager.EndOfData(), last - 4);
}

// A fill longer than the block's n bytes fails the block and moves no end of data; the
// file stays usable and the next block takes the same place.
TEST_F(FileSpaceManagerTest, AFillLongerThanItsBlockTakesNoSpace) {
  OLFileSpaceManager manager(Path());
  EXPECT_GT(manager.AllocateBlock(4), 0);
  const int32_t end = manager.EndOfData();
  const std::vector<uint8_t> bytes = Counting(9, 1);
  const auto fill = [&bytes](OLBinaryFile& file) { WriteAll(file, bytes); };
  // The optional holds -1 here, which differs from an empty one: the append was tried and failed,
  // rather than left to the caller.
  EXPECT_EQ(manager.AppendFilledBlock(8, fill), std::optional<int32_t>(-1))
      << "9 bytes do not fit 8, even in a block of 12";
  EXPECT_EQ(manager.EndOfData(), end);
  EXPECT_FALSE(manager.HadError());
  // 9 bytes need a block of 16, placed at the unmoved end, 288. Its data starts at 292 and the new
  // end is 304.
  EXPECT_EQ(manager.AppendFilledBlock(9, fill), std::optional<int32_t>(end + 4));
  EXPECT_TRUE(manager.Close());
  EXPECT_EQ(Int32At(4), end + 16);
  EXPECT_EQ(Int32At(static_cast<size_t>(end)), 16);
}

TEST_F(FileSpaceManagerTest, FreeingTheRootBlockDoesNothing) {
  OLFileSpaceManager manager(Path());
  const int32_t root = manager.AllocateBlock(40);
  // A second block keeps the root away from the end of data, so freeing the root could show either
  // as a free extent or as a moved end; the byte comparison rules out both.
  EXPECT_TRUE(manager.AllocateBlock(40));
  EXPECT_TRUE(manager.Flush());
  const auto before = Bytes();
  EXPECT_TRUE(manager.FreeBlock(root));
  // -1, the offset that stands for no block, is accepted as well and changes nothing.
  EXPECT_TRUE(manager.FreeBlock(-1));
  EXPECT_TRUE(manager.Flush());
  EXPECT_EQ(Bytes(), before);
}

TEST_F(FileSpaceManagerTest, FreeingTheLastBlockMovesTheEndBack) {
  OLFileSpaceManager manager(Path());
  EXPECT_TRUE(manager.AllocateBlock(40));
  const int32_t last = manager.AllocateBlock(40);
  EXPECT_EQ(manager.EndOfData(), 368);
  EXPECT_TRUE(manager.FreeBlock(last));
  EXPECT_TRUE(manager.Flush());
  // The block covered 324 to 368. The end of data drops to its length word, and the extent count
  // stays 0 because the space is not listed as free.
  EXPECT_EQ(manager.EndOfData(), 324);
  EXPECT_EQ(Int32At(4), 324);
  EXPECT_EQ(Int32At(kCountAt), 0);
}

TEST_F(FileSpaceManagerTest, NeighbouringFreesMergeOnBothSidesAndTheExtentIsReusedWhole) {
  OLFileSpaceManager manager(Path());
  EXPECT_TRUE(manager.AllocateBlock(40));
  const int32_t b = manager.AllocateBlock(40);
  const int32_t c = manager.AllocateBlock(40);
  const int32_t d = manager.AllocateBlock(40);
  EXPECT_TRUE(manager.AllocateBlock(40));  // keeps d away from the end of data
  // Freeing b and d first leaves two separate extents around c, so that freeing c has to join both
  // at once: 324 to 456, which is 132 bytes.
  ASSERT_TRUE(manager.FreeBlock(b));
  ASSERT_TRUE(manager.FreeBlock(d));
  EXPECT_TRUE(manager.Flush());
  EXPECT_EQ(Int32At(kCountAt), 2);
  ASSERT_TRUE(manager.FreeBlock(c));  // touches b's end and d's start
  EXPECT_TRUE(manager.Flush());
  EXPECT_EQ(Int32At(kCountAt), 1);
  EXPECT_EQ(Int32At(ExtentOffsetAt(kFirstList, 0)), b - 4);
  EXPECT_EQ(Int32At(ExtentSizeAt(kFirstList, 0)), 3 * 44);

  const int32_t end = manager.EndOfData();
  // The request is 4 short of the extent to leave room for the length word. It fits exactly, so
  // the extent disappears from the list and the end of data stays put.
  EXPECT_EQ(manager.AllocateBlock(3 * 44 - 4), b);
  EXPECT_TRUE(manager.Flush());
  EXPECT_EQ(Int32At(kCountAt), 0);
  EXPECT_EQ(manager.EndOfData(), end);
}

TEST_F(FileSpaceManagerTest, ExtentUpToSevenBytesLargerIsTakenWholeFromEightItIsSplit) {
  struct Case {
    int32_t extentSize;
    int32_t lengthWord;
    int32_t extentsLeft;
  };
  // 40 bytes need 44. Out of 51 the 7 left over are too few for a block, so the length word takes
  // the whole 51; out of 52 the 8 left over remain free.
  for (const Case& c : {Case{51, 51, 0}, Case{52, 44, 1}}) {
    SCOPED_TRACE(c.extentSize);
    plat::remove(Path());
    {
      OLFileSpaceManager manager(Path());
      EXPECT_TRUE(manager.AllocateBlock(4));    // root, 280..288
      EXPECT_TRUE(manager.AllocateBlock(100));  // 288..396
      EXPECT_TRUE(manager.AllocateBlock(4));    // guard, 396..404
    }
    // Block sizes are multiples of 4, so allocating and freeing could not produce an extent of 51.
    // It is written into the closed file instead, over the start of the 104-byte block at 288, and
    // the next manager reads it from there.
    PutInt32At(ExtentOffsetAt(kFirstList, 0), 288);
    PutInt32At(ExtentSizeAt(kFirstList, 0), c.extentSize);
    PutInt32At(kCountAt, 1);
    OLFileSpaceManager manager(Path());
    ASSERT_TRUE(manager.IsUsable()) << manager.ErrorText();
    EXPECT_EQ(manager.AllocateBlock(40), 292);
    EXPECT_TRUE(manager.Flush());
    EXPECT_EQ(Int32At(288), c.lengthWord);
    EXPECT_EQ(Int32At(kCountAt), c.extentsLeft);
    if (c.extentsLeft == 1) {
      // The block is cut from the front of the extent, so the remainder starts at 288 + 44 = 332.
      EXPECT_EQ(Int32At(ExtentOffsetAt(kFirstList, 0)), 332);
      EXPECT_EQ(Int32At(ExtentSizeAt(kFirstList, 0)), 8);
    }
  }
}

// Thirty-two 8-byte holes fill the only free-list block; the 33rd hole needs a
// second block, which joins the ring after the first.
class FreeListRingTest : public DiskFileTest {
 protected:
  // Allocates twice as many blocks as holes and frees every other one. The blocks kept between
  // them stop the holes from merging, so each needs its own list entry. The first allocation
  // becomes the root, which cannot be freed and therefore is not counted among the blocks.
  void MakeHoles(OLFileSpaceManager& manager, int holes) {
    EXPECT_TRUE(manager.AllocateBlock(4));
    for (int i = 0; i < 2 * holes; ++i) blocks_.push_back(manager.AllocateBlock(4));
    EXPECT_TRUE(manager.AllocateBlock(4));  // guard
    for (int i = 0; i < 2 * holes; i += 2) ASSERT_TRUE(manager.FreeBlock(blocks_[static_cast<size_t>(i)]));
  }
  // Data offsets in order of allocation: even positions are the freed holes, odd ones stay in use.
  std::vector<int32_t> blocks_;
};

TEST_F(FreeListRingTest, ThirtyThirdSeparateExtentAddsASecondBlockToTheRing) {
  int32_t endBeforeGrowth = 0;
  int32_t added = 0;
  {
    OLFileSpaceManager manager(Path());
    MakeHoles(manager, 33);
    EXPECT_TRUE(manager.Flush());
    // 32 holes sit in the first block; the 33rd made a new block at the end of data.
    endBeforeGrowth = 280 + 8 + 66 * 8 + 8;
    EXPECT_EQ(manager.EndOfData(), endBeforeGrowth + 268);
    added = Int32At(kNextAt);
    // The added list block starts right at the old end. It has no length word in front, unlike an
    // allocated block, so the end grows by 268 and not 272.
    EXPECT_EQ(added, endBeforeGrowth);
    EXPECT_EQ(Int32At(kCountAt), 32);
    EXPECT_EQ(Bytes()[static_cast<size_t>(added)], 0x35);
    EXPECT_EQ(Int32At(static_cast<size_t>(added) + 260), 1);
    // Position 64 is the 33rd hole. Extents start at the length word, hence 4 less than the data
    // offset.
    EXPECT_EQ(Int32At(ExtentOffsetAt(static_cast<size_t>(added), 0)), blocks_[64] - 4);
    // The added block points back to the first one at 12, which closes the ring.
    EXPECT_EQ(Int32At(static_cast<size_t>(added) + 264), 12);
  }
  // Reopened, the 33 holes are handed out again; emptied blocks leave the ring and the
  // added block's space returns to the end of data.
  OLFileSpaceManager manager(Path());
  ASSERT_TRUE(manager.IsUsable()) << manager.ErrorText();
  for (int i = 0; i < 33; ++i) ASSERT_GT(manager.AllocateBlock(4), 0) << i;
  EXPECT_TRUE(manager.Flush());
  // The added list block was the last thing in the file, so once it is empty the end of data
  // returns to 824.
  EXPECT_EQ(manager.EndOfData(), endBeforeGrowth);
  EXPECT_EQ(Int32At(kCountAt), 0);
  EXPECT_EQ(Int32At(kNextAt), 12);
  EXPECT_FALSE(manager.HadError());
}

TEST_F(FileSpaceManagerTest, SmallFormFileReadsAndGrowsItsRingWithSmallBlocks) {
  // The small form has a list block of 92 bytes: 10 offsets from +4, 10 sizes from +44, the count
  // at +84 and the next offset at +88. Data therefore starts at 12 + 92 = 104.
  std::vector<uint8_t> image = LittleEndian({-1, 104, 92});
  std::vector<uint8_t> block(92, 0);
  block[0] = 0x34;
  block[1] = 0x12;
  block[88] = 12;
  image.insert(image.end(), block.begin(), block.end());
  WriteFile(image);
  OLFileSpaceManager manager(Path());
  ASSERT_TRUE(manager.IsUsable()) << manager.ErrorText();
  EXPECT_EQ(manager.FirstDataOffset(), 104);
  EXPECT_TRUE(manager.AllocateBlock(4));
  std::vector<int32_t> blocks;
  for (int i = 0; i < 22; ++i) blocks.push_back(manager.AllocateBlock(4));
  EXPECT_TRUE(manager.AllocateBlock(4));
  // Eleven separate holes, one more than a small block holds, force a second block into the ring.
  for (int i = 0; i < 22; i += 2) ASSERT_TRUE(manager.FreeBlock(blocks[static_cast<size_t>(i)]));
  EXPECT_TRUE(manager.Flush());
  EXPECT_EQ(Int32At(12 + 84), 10);
  const int32_t added = Int32At(12 + 88);
  EXPECT_NE(added, 12);
  // The mark fills just the low two bytes of the word, so the rest is masked off. The added block
  // must take the small form of the file it joins, not the large form of new files.
  EXPECT_EQ(Int32At(static_cast<size_t>(added)) & 0xFFFF, 0x1234);
  EXPECT_EQ(manager.EndOfData() - added, 92);
}

TEST_F(FileSpaceManagerTest, ReopenedFileKeepsRootEndAndFreeExtents) {
  int32_t freed = 0;
  {
    OLFileSpaceManager manager(Path());
    EXPECT_TRUE(manager.AllocateBlock(40));
    freed = manager.AllocateBlock(100);
    EXPECT_TRUE(manager.AllocateBlock(40));
    EXPECT_TRUE(manager.FreeBlock(freed));
  }
  OLFileSpaceManager manager(Path());
  ASSERT_TRUE(manager.IsUsable());
  EXPECT_EQ(manager.RootOffset(), 284);
  // 280 for the start of data, then 44, 104 and 44 bytes for the three blocks. The freed middle
  // one still counts, because it does not touch the end.
  EXPECT_EQ(manager.EndOfData(), 280 + 44 + 104 + 44);
  EXPECT_EQ(manager.AllocateBlock(100), freed);
}

TEST_F(FileSpaceManagerTest, MissingFileOpenedForReadingGivesAnUnusableManager) {
  // Mode "rb" does not create a missing file. The manager is still constructed, and its calls
  // report failure through their results.
  OLFileSpaceManager manager(Path(), "rb");
  EXPECT_FALSE(manager.IsUsable());
  EXPECT_EQ(manager.AllocateBlock(4), -1);
  EXPECT_FALSE(manager.FreeBlock(300));
}

// Every damaged file fails cleanly: the manager reports the error, refuses further
// work and leaves the file's bytes as they were.
struct Damage {
  const char* name;
  // When null, the file stays undamaged and the operation alone has to cause the error; when the
  // operation is null, opening the file has to.
  std::function<void(DiskFileTest&)> damage;
  std::function<void(OLFileSpaceManager&)> operation;  // run on the damaged file
  const char* text;                                    // expected start of the error text
  bool keepsBytes = true;                              // false when a sound step runs first
};

class DamagedFileTest : public DiskFileTest, public ::testing::WithParamInterface<Damage> {};

// Writes an empty large-form list block, with the given count and next offset, over whatever
// stands at `at`.
void PutListBlock(DiskFileTest& test, size_t at, int32_t count, int32_t next) {
  std::vector<uint8_t> block(268, 0);
  block[0] = 0x35;
  block[1] = 0x12;
  const auto tail = LittleEndian({count, next});
  std::copy(tail.begin(), tail.end(), block.begin() + 260);
  test.PutBytes(at, block);
}

TEST_P(DamagedFileTest, FailsCleanly) {
  {
    OLFileSpaceManager manager(Path());
    EXPECT_TRUE(manager.AllocateBlock(40));        // root 284
    // 264 bytes and the length word make 268, the size of a large list block, so a damage can lay
    // a forged list block exactly over this one or the next.
    const int32_t a = manager.AllocateBlock(264);  // 324..592
    const int32_t b = manager.AllocateBlock(264);  // 592..860
    EXPECT_TRUE(manager.AllocateBlock(40));        // 860..904
    ASSERT_EQ(a, 328);
    ASSERT_EQ(b, 596);
  }
  if (GetParam().damage) GetParam().damage(*this);
  // Taken after the damage, so the comparison shows what the manager itself wrote.
  const auto before = Bytes();
  OLFileSpaceManager manager(Path());
  if (GetParam().operation) GetParam().operation(manager);
  EXPECT_TRUE(manager.HadError());
  EXPECT_FALSE(manager.IsUsable());
  // Searching backward from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(manager.ErrorText().rfind(GetParam().text, 0), 0u) << manager.ErrorText();
  EXPECT_EQ(manager.AllocateBlock(4), -1);
  // Flushing still answers true in the error state, and the byte comparison after it shows that
  // nothing was written.
  EXPECT_TRUE(manager.Flush());
  if (GetParam().keepsBytes) {
    EXPECT_EQ(Bytes(), before);
  }
}

auto Put(size_t offset, int32_t value) {
  // Captured by value, because the function returned is called long after Put has ended.
  return [=](DiskFileTest& t) { t.PutInt32At(offset, value); };
}

// Positions refer to the file FailsCleanly builds: list block at 12, root block at 280, larger
// blocks at 324 and 592, the last at 860, end of data at 904. A length word of 5000 at 860, for
// example, runs far past that end.
const Damage kDamages[] = {
    {"ListSizeUnknown", Put(8, 100), nullptr, "[FLIST] Free list size error: expected 268, got 100"},
    {"BadMagic", Put(12, 0x1236), nullptr, "[MAGIC] Bad magic number: 4662 (should be 4661)"},
    {"EndBeyondFile", Put(4, 100000), nullptr, "Damaged file"},
    {"EndInsideFreeList", Put(4, 200), nullptr, "Damaged file"},
    {"RootOutsideData", Put(0, 5000), nullptr, "Damaged file"},
    {"ShortFile", [](DiskFileTest& t) { t.WriteFile({1, 2, 3, 4, 5}); }, nullptr,
     "Damaged file"},
    {"ExtentCountTooLarge", Put(kCountAt, 33), nullptr, "Damaged file"},
    {"ExtentCountNegative", Put(kCountAt, -1), nullptr, "Damaged file"},
    {"ExtentOutsideData",
     [](DiskFileTest& t) {
       // Starts inside the data but reaches 4880, beyond the end at 904.
       Put(ExtentOffsetAt(kFirstList, 0), 880)(t);
       Put(ExtentSizeAt(kFirstList, 0), 4000)(t);
       Put(kCountAt, 1)(t);
     },
     nullptr, "Damaged file"},
    {"ExtentsOverlap",
     [](DiskFileTest& t) {
       // The extents 860 to 880 and 870 to 890 each lie within the data; they are wrong only
       // together.
       Put(ExtentOffsetAt(kFirstList, 0), 860)(t);
       Put(ExtentSizeAt(kFirstList, 0), 20)(t);
       Put(ExtentOffsetAt(kFirstList, 1), 870)(t);
       Put(ExtentSizeAt(kFirstList, 1), 20)(t);
       Put(kCountAt, 2)(t);
     },
     nullptr, "Damaged file"},
    {"NextBlockOutsideData", Put(kNextAt, 900), nullptr, "Damaged file"},
    {"RingNeverReturnsToTheFirstBlock",
     [](DiskFileTest& t) {
       // The chain runs 12, 324, 592, 324 and so on. A walk that waited for offset 12 to come
       // round again would not end.
       Put(kNextAt, 324)(t);
       PutListBlock(t, 324, 0, 592);
       PutListBlock(t, 592, 0, 324);
     },
     [](OLFileSpaceManager& m) { EXPECT_EQ(m.AllocateBlock(4), -1); }, "Damaged file"},
    {"BlockLengthWordTooLarge", Put(860, 5000), [](OLFileSpaceManager& m) { EXPECT_FALSE(m.FreeBlock(864)); },
     "Damaged file"},
    {"BlockLengthWordZero", Put(860, 0), [](OLFileSpaceManager& m) { EXPECT_FALSE(m.FreeBlock(864)); },
     "Damaged file"},
    {"FreedOffsetOutsideData", nullptr, [](OLFileSpaceManager& m) { EXPECT_FALSE(m.FreeBlock(100000)); },
     "Damaged file"},
    {"BlockFreedTwice", nullptr,
     [](OLFileSpaceManager& m) {
       // The first call succeeds and lists the block as free, which changes the file; that is why
       // this case does not ask for unchanged bytes. The second call has to notice that the space
       // is already free.
       EXPECT_TRUE(m.FreeBlock(328));
       EXPECT_FALSE(m.FreeBlock(328));
     },
     "Damaged file", false},
};

// Each case is named after its `name` field, which must be unique and free of spaces and
// punctuation for GoogleTest to accept it.
INSTANTIATE_TEST_SUITE_P(FileSpaceManager, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ol::test
