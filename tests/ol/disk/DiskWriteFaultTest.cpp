// The disk structures under every kind of write failure: each scenario runs once for
// every write it makes, failing that write (or, for a full disk, with ever more room),
// and checks that each failed operation says so and that the file, opened again,
// holds whole everything the operations that succeeded stored.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DiskFileFixture.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/disk/OLDiskBTree.h"
#include "ol/disk/OLFileSpaceManager.h"
#include "platform/files/FileFaults.h"
#include "platform/system/World.h"

namespace ol::test {
namespace {

using Kind = plat::FileFaults::Kind;

plat::FileFaults& Faults() { return plat::Current<plat::FileFaults>(); }

// One way for the disk to fail, armed for run n = 1, 2, ...
struct DiskFault {
  const char* name;
  std::function<void(int n)> arm;
  // True when run n's fault was met; a run whose fault was not met ends the series.
  std::function<bool()> met;
};

const DiskFault kFaults[] = {
    {"failed write", [](int n) { Faults().Fail(Kind::Write, 1, static_cast<uint32_t>(n - 1)); },
     [] { return !Faults().Pending(Kind::Write); }},
    {"short write", [](int n) { Faults().Fail(Kind::ShortWrite, 1, static_cast<uint32_t>(n - 1)); },
     [] { return !Faults().Pending(Kind::ShortWrite); }},
    {"full disk", [](int n) { Faults().SetFreeSpace(static_cast<uint64_t>(n - 1) * 97); }, nullptr},
};

void Disarm() {
  for (Kind kind : {Kind::Write, Kind::ShortWrite, Kind::Close, Kind::Rename}) Faults().Fail(kind, 0);
  Faults().SetFreeSpace(std::nullopt);
}

// A scenario puts its file in place, runs its operations (answering how many failed)
// and checks the file opened again.
struct Scenario {
  std::function<void()> prepare;
  std::function<int()> run;
  std::function<void()> check;
};

// Runs the scenario under each fault for n = 1, 2, ... until a run meets no fault.
void RunUnderEveryFault(const Scenario& scenario) {
  constexpr int kMostRuns = 600;
  for (const DiskFault& fault : kFaults) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(fault.name) + ", run " + std::to_string(n));
      ASSERT_LT(n, kMostRuns) << "the scenario never ran clean";
      scenario.prepare();
      fault.arm(n);
      const int failures = scenario.run();
      const bool met = fault.met ? fault.met() : failures > 0;
      Disarm();
      if (fault.met) {
        EXPECT_EQ(met, failures > 0) << "a failed write must fail its operation";
      }
      scenario.check();
      if (::testing::Test::HasFailure() || !met) break;
    }
  }
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i);
  return bytes;
}

// ---- binary file

using BinaryFileFaultTest = DiskFileTest;

TEST_F(BinaryFileFaultTest, AFailedWriteFlushOrCloseIsReportedAndEarlierBytesStay) {
  const struct {
    const char* fault;
    std::function<void()> inject;
  } cases[] = {
      {"failed write", [] { Faults().Fail(Kind::Write, 1); }},
      {"short write", [] { Faults().Fail(Kind::ShortWrite, 1); }},
      {"full disk", [] { Faults().SetFreeSpace(3); }},
      {"failed close", [] { Faults().Fail(Kind::Close, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    {
      OLBinaryFile file(Path(), "wb+");
      ASSERT_TRUE(file.WriteValue(int32_t{0x11223344}));
      ASSERT_TRUE(file.FlushBuffers());
      c.inject();
      const bool written = file.WriteValue(int32_t{0x55667788});
      const bool flushed = file.FlushBuffers();
      EXPECT_FALSE(written && flushed && file.Close()) << "the failure is reported";
      EXPECT_FALSE(file.Close()) << "a closed file closes no more";
    }
    Disarm();
    const std::vector<uint8_t> bytes = Bytes();
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
  }
  OLBinaryFile file(Path(), "wb+");
  EXPECT_TRUE(file.WriteValue(int32_t{1}));
  EXPECT_TRUE(file.Close()) << "without a fault the close succeeds";
}

// ---- file-space manager

class FileSpaceManagerFaultTest : public DiskFileTest {
 protected:
  struct Block {
    int32_t size;
    std::optional<uint8_t> seed;  // the pattern stored in it, when one was
  };

  // A file with a root, live blocks of several sizes and two free extents.
  void MakeBaseFile() {
    OLFileSpaceManager manager(Path());
    ASSERT_GT(manager.AllocateBlock(4), 0);
    uint8_t seed = 1;
    std::vector<int32_t> offsets;
    for (int32_t size : {40, 100, 20, 300, 12, 64}) {
      const int32_t offset = manager.AllocateBlock(size);
      ASSERT_GT(offset, 0);
      ASSERT_TRUE(manager.WriteAt(offset, Pattern(static_cast<size_t>(size), seed)));
      base_[offset] = Block{size, seed++};
      offsets.push_back(offset);
    }
    for (size_t i : {1u, 3u}) {
      ASSERT_TRUE(manager.FreeBlock(offsets[i]));
      base_.erase(offsets[i]);
    }
    ASSERT_TRUE(manager.Close());
    image_ = Bytes();
  }

  // The operations of one run, each recorded in `live` only when it succeeded.
  int RunOperations(std::map<int32_t, Block>& live) {
    OLFileSpaceManager manager(Path());
    EXPECT_TRUE(manager.IsUsable());
    int failures = 0;
    const auto step = [&](bool ok) {
      failures += ok ? 0 : 1;
      EXPECT_TRUE(manager.IsUsable()) << "a failed operation is undone: " << manager.ErrorText();
      return ok;
    };
    const auto allocate = [&](int32_t size, uint8_t seed) {
      const int32_t offset = manager.AllocateBlock(size);
      if (!step(offset > 0)) return;
      live[offset] = Block{size, std::nullopt};
      if (step(manager.WriteAt(offset, Pattern(static_cast<size_t>(size), seed)))) live[offset].seed = seed;
    };
    const auto release = [&](int32_t offset) {
      if (step(manager.FreeBlock(offset))) live.erase(offset);
    };
    // Larger than any free extent: the block goes at the end, filled as it is taken.
    const auto appendFilled = [&](int32_t size, uint8_t seed) {
      const std::vector<uint8_t> bytes = Pattern(static_cast<size_t>(size), seed);
      const auto offset = manager.AppendFilledBlock(
          size, [&bytes](OLBinaryFile& file) { file.WriteValues(bytes.data(), static_cast<uint32_t>(bytes.size())); });
      ASSERT_TRUE(offset.has_value());
      if (step(*offset > 0)) live[*offset] = Block{size, seed};
    };
    allocate(36, 0x40);
    release(live.begin()->first);
    allocate(500, 0x50);
    release(std::prev(live.end())->first);
    allocate(90, 0x60);
    allocate(8, 0x70);
    appendFilled(1200, 0x78);
    release(std::next(live.begin())->first);
    failures += manager.Close() ? 0 : 1;
    return failures;
  }

  // Opened again, the file holds every live block whole, hands out no space that a
  // live block holds, and takes every block back.
  void CheckFile(const std::map<int32_t, Block>& live) {
    OLFileSpaceManager manager(Path());
    ASSERT_TRUE(manager.IsUsable()) << manager.ErrorText();
    for (const auto& [offset, block] : live) {
      int32_t length = 0;
      ASSERT_TRUE(manager.ReadInt32At(offset - 4, length));
      EXPECT_GE(length, block.size + 4) << "block " << offset;
      if (!block.seed) continue;
      std::vector<uint8_t> bytes(static_cast<size_t>(block.size));
      ASSERT_TRUE(manager.ReadAt(offset, bytes));
      EXPECT_EQ(bytes, Pattern(bytes.size(), *block.seed)) << "block " << offset;
    }
    for (int32_t size = 4; size < 400; size += 37) {
      const int32_t offset = manager.AllocateBlock(size);
      ASSERT_GT(offset, 0);
      for (const auto& [liveOffset, block] : live) {
        const bool apart = offset + size <= liveOffset - 4 || liveOffset + block.size <= offset - 4;
        EXPECT_TRUE(apart) << "new block " << offset << " overlaps live block " << liveOffset;
      }
    }
    for (const auto& entry : live) EXPECT_TRUE(manager.FreeBlock(entry.first));
  }

  std::map<int32_t, Block> base_;
  std::vector<uint8_t> image_;
};

TEST_F(FileSpaceManagerFaultTest, EveryFailedWriteIsReportedAndUndoneWithoutLosingBlocks) {
  MakeBaseFile();
  std::map<int32_t, Block> live;
  RunUnderEveryFault({[&] {
                        WriteFile(image_);
                        live = base_;
                      },
                      [&] { return RunOperations(live); }, [&] { CheckFile(live); }});
}

// One change writing over the same bytes again and again keeps each byte once, as the
// file held it when the change began, and a failed flush puts exactly that back.
TEST_F(FileSpaceManagerFaultTest, AChangeKeepsEachOverwrittenByteOnceAndUndoesToItsStart) {
  int32_t first = 0;
  int32_t second = 0;
  {
    OLFileSpaceManager manager(Path());
    first = manager.AllocateBlock(100);
    second = manager.AllocateBlock(100);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(manager.WriteAt(first, Pattern(100, 1)));
    ASSERT_TRUE(manager.WriteAt(second, Pattern(100, 2)));
    ASSERT_TRUE(manager.Close());
  }
  const std::vector<uint8_t> image = Bytes();
  OLFileSpaceManager manager(Path());
  manager.BeginChange();
  ASSERT_TRUE(manager.WriteAt(first + 10, Pattern(30, 3)));
  ASSERT_TRUE(manager.WriteAt(first, Pattern(20, 4)));
  ASSERT_TRUE(manager.WriteAt(first + 30, Pattern(20, 5)));
  EXPECT_EQ(manager.KeptByteCount(), 50u) << "bytes 0 to 50 of the first block, each once";
  ASSERT_TRUE(manager.WriteAt(first + 90, Pattern(40, 6)));
  ASSERT_TRUE(manager.WriteAt(first, Pattern(100, 7)));
  EXPECT_EQ(manager.KeptByteCount(), 130u) << "the first block and what follows it up to 130 bytes, each once";
  const int32_t grown = manager.AllocateBlock(300);
  ASSERT_GT(grown, 0);
  ASSERT_TRUE(manager.WriteAt(grown, Pattern(300, 8)));
  Faults().Fail(Kind::Write, 1);
  EXPECT_FALSE(manager.EndChange());
  Disarm();
  ASSERT_TRUE(manager.IsUsable()) << manager.ErrorText();
  std::vector<uint8_t> bytes(100);
  ASSERT_TRUE(manager.ReadAt(first, bytes));
  EXPECT_EQ(bytes, Pattern(100, 1));
  ASSERT_TRUE(manager.ReadAt(second, bytes));
  EXPECT_EQ(bytes, Pattern(100, 2));
  ASSERT_TRUE(manager.Close());
  const std::vector<uint8_t> after = Bytes();
  ASSERT_GE(after.size(), image.size());
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(image.size())), image);
}

// ---- disk B-tree

class DiskBTreeFaultTest : public DiskFileTest {
 protected:
  static std::string KeyOf(int i) { return "key" + std::to_string(1000 + i); }

  void MakeBaseFile() {
    {
      OLFileSpaceManager manager(Path());
      OLDiskBTree tree(manager, 10, false, 16, false);
      for (int i = 0; i < 90; i += 2) {
        ASSERT_EQ(tree.InsertKey(KeyOf(i), i), 1);
        base_[KeyOf(i)] = i;
      }
    }
    image_ = Bytes();
  }

  // Inserts that split nodes, removals that borrow and merge, and replacements; each
  // recorded in `keys` only when it succeeded.
  int RunOperations(std::map<std::string, int32_t>& keys) {
    OLFileSpaceManager manager(Path());
    auto tree = std::make_unique<OLDiskBTree>(manager, 10, false, 16, false);
    EXPECT_FALSE(tree->HadError());
    int failures = 0;
    const auto step = [&](bool ok) {
      failures += ok ? 0 : 1;
      EXPECT_TRUE(manager.IsUsable()) << "a failed operation is undone: " << manager.ErrorText();
    };
    std::string found;
    int32_t value = 0;
    for (int i = 1; i < 50; i += 2) {
      const bool inserted = tree->InsertKey(KeyOf(i), 1000 + i) == 1;
      if (inserted) keys[KeyOf(i)] = 1000 + i;
      step(inserted);
    }
    for (int i = 0; i < 90; i += 6) {
      const bool removed = tree->RemoveKey(KeyOf(i), found, value) == 1;
      if (removed) keys.erase(KeyOf(i));
      step(removed);
    }
    for (int i = 2; i < 90; i += 18) {
      if (!keys.contains(KeyOf(i))) continue;
      const bool replaced = tree->ReplaceValue(KeyOf(i), -i, value) == 1;
      if (replaced) keys[KeyOf(i)] = -i;
      step(replaced);
    }
    tree.reset();
    failures += manager.Close() ? 0 : 1;
    return failures;
  }

  // Groups of insertions in one change each, as a spool writes them: the header and the
  // leaf that takes the keys wait for the end of the change; the second group's tree goes
  // away before its change ends; the third group's keys come after all others and fill
  // and split leaves where the last one went. A group is in the file whole, or not at all.
  int RunGroups(std::map<std::string, int32_t>& keys) {
    struct Group {
      int first;
      int end;
      int step;
    };
    const Group groups[] = {{1, 30, 2}, {31, 60, 2}, {90, 120, 1}};
    OLFileSpaceManager manager(Path());
    int failures = 0;
    for (int group = 0; group < 3; ++group) {
      auto tree = std::make_unique<OLDiskBTree>(manager, 10, false, 16, false);
      std::map<std::string, int32_t> grouped = keys;
      manager.BeginChange();
      const Group& g = groups[group];
      for (int i = g.first; i < g.end; i += g.step) {
        if (tree->InsertKey(KeyOf(i), 2000 + i) == 1) grouped[KeyOf(i)] = 2000 + i;
      }
      if (group == 1) tree.reset();
      const bool written = manager.EndChange();
      if (written) keys = grouped;
      failures += written ? 0 : 1;
      EXPECT_TRUE(manager.IsUsable()) << "a failed group is undone: " << manager.ErrorText();
    }
    failures += manager.Close() ? 0 : 1;
    return failures;
  }

  void CheckFile(const std::map<std::string, int32_t>& keys) {
    OLFileSpaceManager manager(Path());
    OLDiskBTree tree(manager, 10, false, 16, false);
    ASSERT_FALSE(tree.HadError()) << manager.ErrorText();
    EXPECT_EQ(tree.KeyCount(), static_cast<int32_t>(keys.size()));
    std::vector<std::pair<std::string, int32_t>> walked;
    ASSERT_TRUE(tree.ForEach(
        [](const char* key, int32_t value, void* data) {
          static_cast<decltype(walked)*>(data)->emplace_back(std::string(key, strnlen(key, 16)), value);
        },
        &walked));
    const std::vector<std::pair<std::string, int32_t>> expected(keys.begin(), keys.end());
    EXPECT_EQ(walked, expected);
    // Keys already present answer 0; the count below checks the outcome.
    for (int i = 0; i < 120; ++i) static_cast<void>(tree.InsertKey(KeyOf(i), i));
    EXPECT_EQ(tree.KeyCount(), 120) << "the tree goes on working";
  }

  std::map<std::string, int32_t> base_;
  std::vector<uint8_t> image_;
};

TEST_F(DiskBTreeFaultTest, EveryFailedWriteIsReportedAndUndoneWithoutLosingKeys) {
  MakeBaseFile();
  std::map<std::string, int32_t> keys;
  RunUnderEveryFault({[&] {
                        WriteFile(image_);
                        keys = base_;
                      },
                      [&] { return RunOperations(keys); }, [&] { CheckFile(keys); }});
}

TEST_F(DiskBTreeFaultTest, AGroupOfInsertionsIsWrittenWholeWithItsHeaderOrUndone) {
  MakeBaseFile();
  std::map<std::string, int32_t> keys;
  RunUnderEveryFault({[&] {
                        WriteFile(image_);
                        keys = base_;
                      },
                      [&] { return RunGroups(keys); }, [&] { CheckFile(keys); }});
}

}  // namespace
}  // namespace ol::test
