#include "ol/disk/OLBufferedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "DiskFileFixture.h"
#include "platform/files/FileFaults.h"
#include "platform/files/HostFileIo.h"
#include "platform/system/World.h"

namespace ol::test {
namespace {

using Image = std::vector<uint8_t>;

class BufferedFileTest : public DiskFileTest {
 protected:
  Image ReadBack(OLBufferedFile& file, int64_t offset, size_t length) {
    Image bytes(length);
    size_t got = 0;
    EXPECT_TRUE(file.ReadAt(offset, bytes, got));
    bytes.resize(got);
    return bytes;
  }
  static void Write(OLBufferedFile& file, int64_t offset, const Image& bytes) {
    int64_t written = 0;
    ASSERT_TRUE(file.WriteAt(offset, bytes, written));
    ASSERT_EQ(written, offset);
  }
};

// Random writes (touching, overlapping, apart, across small gaps, past the end, large)
// and reads checked against a plain copy of the file: reads always see the writes, and
// the file holds every byte once flushed.
TEST_F(BufferedFileTest, ReadsAndTheFlushedFileAgreeWithEveryWrite) {
  std::mt19937 random(15);
  Image model(6000);
  for (auto& byte : model) byte = static_cast<uint8_t>(random());
  WriteFile(model);
  OLBufferedFile file;
  ASSERT_TRUE(file.Open(Path(), "rb+"));
  for (int step = 0; step < 3000; ++step) {
    const auto offset = static_cast<int64_t>(random() % 90000);
    const size_t length = random() % 16 == 0 ? 70000 + random() % 1000 : 1 + random() % 700;
    const bool writes = random() % 2 == 0;
    if (writes) {
      Image bytes(length);
      for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
      Write(file, offset, bytes);
      if (model.size() < offset + length) model.resize(static_cast<size_t>(offset) + length);
      std::copy(bytes.begin(), bytes.end(), model.begin() + offset);
    } else {
      const size_t from = std::min(static_cast<size_t>(offset), model.size());
      const size_t to = std::min(from + length, model.size());
      const Image expected(model.begin() + static_cast<int64_t>(from), model.begin() + static_cast<int64_t>(to));
      ASSERT_EQ(ReadBack(file, offset, length), expected) << "step " << step;
    }
    if (step % 500 == 499) {
      ASSERT_TRUE(file.Flush());
    }
  }
  EXPECT_EQ(file.Size(), static_cast<int64_t>(model.size()));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(Bytes(), model);
}

// Writes as a store makes them: blocks appended at the end, rewrites inside them, a
// header field and a node written elsewhere, a write starting in the last run and
// reaching past it, and writes joining runs, which changes which run ends last. After
// each write a read sees the file as written; the flushed file holds every byte.
TEST_F(BufferedFileTest, AppendsRewritesAndJoinedRunsKeepEveryByte) {
  struct Step {
    int64_t offset;
    size_t length;
  };
  const Step steps[] = {{1000, 100}, {1100, 50}, {4, 4},    {1020, 10}, {1140, 30}, {8, 4},
                        {500, 10},   {505, 3},   {510, 490}, {1170, 10}, {1180, 5},  {0, 2000}, {1990, 20}};
  Image model(1200, 9);
  WriteFile(model);
  OLBufferedFile file;
  ASSERT_TRUE(file.Open(Path(), "rb+"));
  uint8_t value = 0;
  for (const Step& step : steps) {
    const Image bytes(step.length, ++value);
    Write(file, step.offset, bytes);
    if (model.size() < step.offset + step.length) model.resize(static_cast<size_t>(step.offset) + step.length);
    std::copy(bytes.begin(), bytes.end(), model.begin() + step.offset);
    ASSERT_EQ(ReadBack(file, 0, model.size() + 10), model) << "after the write at " << step.offset;
  }
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(Bytes(), model);
}

// A small file that this handle has not written is read whole by its first read, so
// that reads all over it cost one host call; a larger one, or one written first, is read
// in windows near the reads.
TEST_F(BufferedFileTest, ASmallUnwrittenFileIsReadWholeByItsFirstRead) {
  struct Case {
    size_t fileSize;
    bool writesFirst;
    uint64_t hostReads;
  };
  for (const Case& c : {Case{100000, false, 1}, Case{300000, false, 4}, Case{100000, true, 4}}) {
    Image model(c.fileSize);
    for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<uint8_t>(i * 7 + i / 251);
    WriteFile(model);
    OLBufferedFile file;
    ASSERT_TRUE(file.Open(Path(), "rb+"));
    if (c.writesFirst) {
      Write(file, 10, Image(4, 1));
      ASSERT_TRUE(file.Flush());
      std::fill(model.begin() + 10, model.begin() + 14, 1);
    }
    const uint64_t before = plat::HostFileCallCount();
    for (const int64_t offset : {int64_t{90000}, int64_t{5}, int64_t{50000}, int64_t{20000}, int64_t{90100}}) {
      const auto from = model.begin() + offset;
      EXPECT_EQ(ReadBack(file, offset, 100), Image(from, from + 100)) << c.fileSize << " at " << offset;
    }
    EXPECT_EQ(plat::HostFileCallCount(), before + c.hostReads) << c.fileSize << (c.writesFirst ? " written" : "");
    ASSERT_TRUE(file.Close());
  }
}

// A page in repeated use goes through the mapping: once host calls have met it often,
// reading it and writing over it cost no host call. A cold page costs one read that
// fills the window, which then serves the reads near it; writes past the end that
// gather into one run cost one write when flushed.
TEST_F(BufferedFileTest, HotPagesAndGatheredWritesSpareHostCalls) {
  WriteFile(Image(8192, 7));
  OLBufferedFile file;
  ASSERT_TRUE(file.Open(Path(), "rb+"));
  for (int use = 0; use < 16; ++use) {
    Write(file, 4, Image(4, 4));
    ASSERT_TRUE(file.Flush());
  }
  uint64_t before = plat::HostFileCallCount();
  EXPECT_EQ(ReadBack(file, 300, 40), Image(40, 7));
  Write(file, 40, Image(40, 5));
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(ReadBack(file, 40, 40), Image(40, 5));
  EXPECT_LE(plat::HostFileCallCount(), before + 2) << "the first copy maps the file and asks its size";
  before = plat::HostFileCallCount();
  EXPECT_EQ(ReadBack(file, 0, 8), (Image{7, 7, 7, 7, 4, 4, 4, 4}));
  EXPECT_EQ(plat::HostFileCallCount(), before);

  EXPECT_EQ(ReadBack(file, 4096, 400), Image(400, 7));
  EXPECT_EQ(ReadBack(file, 4600, 400), Image(400, 7));
  EXPECT_EQ(plat::HostFileCallCount(), before + 1);
  before = plat::HostFileCallCount();
  Write(file, 8150, Image(100, 1));
  Write(file, 8250, Image(100, 2));
  Write(file, 8200, Image(100, 3));
  EXPECT_EQ(ReadBack(file, 8150, 200), [] {
    Image expected(200, 1);
    std::fill(expected.begin() + 50, expected.begin() + 150, 3);
    std::fill(expected.begin() + 150, expected.end(), 2);
    return expected;
  }());
  EXPECT_EQ(plat::HostFileCallCount(), before);
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(plat::HostFileCallCount(), before + 1);
  const Image bytes = Bytes();
  ASSERT_EQ(bytes.size(), 8350U);
  EXPECT_EQ(Image(bytes.begin() + 4, bytes.begin() + 8), Image(4, 4));
  EXPECT_EQ(Image(bytes.begin() + 8, bytes.begin() + 40), Image(32, 7));
  EXPECT_EQ(Image(bytes.begin() + 40, bytes.begin() + 80), Image(40, 5));
  EXPECT_EQ(Image(bytes.begin() + 8150, bytes.begin() + 8200), Image(50, 1));
  EXPECT_EQ(Image(bytes.begin() + 8200, bytes.begin() + 8300), Image(100, 3));
  EXPECT_EQ(Image(bytes.begin() + 8300, bytes.begin() + 8350), Image(50, 2));
}

// A failed flush loses the pending bytes, says so, and leaves reads showing what the
// file holds rather than what was lost.
TEST_F(BufferedFileTest, FailedFlushDropsPendingBytesAndReadsShowTheFile) {
  WriteFile(Image(1000, 9));
  OLBufferedFile file;
  ASSERT_TRUE(file.Open(Path(), "rb+"));
  EXPECT_EQ(ReadBack(file, 100, 10), Image(10, 9));
  Write(file, 100, Image(10, 1));
  EXPECT_EQ(ReadBack(file, 100, 10), Image(10, 1));
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Write, 1);
  EXPECT_FALSE(file.Flush());
  EXPECT_EQ(ReadBack(file, 100, 10), Image(10, 9));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Bytes(), Image(1000, 9));
}

// Reads never write: pending bytes lie over what the host holds and reach past its end,
// the gap before them reading as zeros, while a write fault stays armed and untaken.
TEST_F(BufferedFileTest, ReadsSeePendingBytesWithoutWritingThem) {
  WriteFile(Image(5000, 9));
  OLBufferedFile file;
  ASSERT_TRUE(file.Open(Path(), "rb+"));
  Write(file, 4990, Image(20, 1));
  Write(file, 5100, Image(10, 2));
  Write(file, 100, Image(4000, 3));
  plat::FileFaults& faults = plat::Current<plat::FileFaults>();
  faults.Fail(plat::FileFaults::Kind::Write, 1);
  Image expected(130, 9);
  std::fill(expected.begin() + 10, expected.begin() + 30, 1);
  std::fill(expected.begin() + 30, expected.begin() + 120, 0);
  std::fill(expected.begin() + 120, expected.end(), 2);
  EXPECT_EQ(ReadBack(file, 4980, 200), expected) << "small, across the host's end";
  Image large(4100, 3);
  large[0] = 9;
  std::fill(large.begin() + 4001, large.end(), 9);
  EXPECT_EQ(ReadBack(file, 99, 4100), large) << "large, over a pending run";
  EXPECT_TRUE(faults.Pending(plat::FileFaults::Kind::Write));
  faults.Fail(plat::FileFaults::Kind::Write, 0);
  ASSERT_TRUE(file.Close());
  const Image bytes = Bytes();
  ASSERT_EQ(bytes.size(), 5110U);
  EXPECT_EQ(Image(bytes.begin() + 4980, bytes.end()), expected);
}

// Another handle shortening the file under it: reads of the lost bytes meet the end
// (no fault), reads of the rest show the file's new bytes under the pending ones, and
// the pending bytes still reach the file.
TEST_F(BufferedFileTest, AFileShortenedByAnotherHandleReadsItsNewEnd) {
  WriteFile(Image(8192, 9));
  OLBufferedFile file;
  ASSERT_TRUE(file.Open(Path(), "rb+"));
  EXPECT_EQ(ReadBack(file, 5000, 16), Image(16, 9));
  Write(file, 100, Image(10, 1));
  WriteFile(Image(200, 3));
  EXPECT_EQ(ReadBack(file, 5000, 16), Image());
  Image expected(30, 3);
  std::fill(expected.begin() + 10, expected.begin() + 20, 1);
  EXPECT_EQ(ReadBack(file, 90, 30), expected);
  ASSERT_TRUE(file.Close());
  Image image(200, 3);
  std::fill(image.begin() + 100, image.begin() + 110, 1);
  EXPECT_EQ(Bytes(), image);
}

}  // namespace
}  // namespace ol::test
