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

// A read of bytes the file holds costs no host call once the file is mapped; writes that
// gather into one run cost one write when flushed, and a node's neighbouring header
// joins it across a small gap.
TEST_F(BufferedFileTest, HeldReadsAndGatheredWritesSpareHostCalls) {
  WriteFile(Image(8192, 7));
  OLBufferedFile file;
  ASSERT_TRUE(file.Open(Path(), "rb+"));
  ReadBack(file, 0, 16);
  ReadBack(file, 5000, 16);
  const uint64_t before = plat::HostFileCallCount();
  EXPECT_EQ(ReadBack(file, 300, 40), Image(40, 7));
  EXPECT_EQ(ReadBack(file, 5100, 400), Image(400, 7));
  Write(file, 5000, Image(100, 1));
  Write(file, 5100, Image(100, 2));
  Write(file, 5050, Image(100, 3));
  Write(file, 4, Image(4, 4));
  Write(file, 40, Image(40, 5));
  EXPECT_EQ(plat::HostFileCallCount(), before);
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(plat::HostFileCallCount(), before + 2);
  const Image bytes = Bytes();
  EXPECT_EQ(Image(bytes.begin() + 5000, bytes.begin() + 5050), Image(50, 1));
  EXPECT_EQ(Image(bytes.begin() + 5050, bytes.begin() + 5150), Image(100, 3));
  EXPECT_EQ(Image(bytes.begin() + 5150, bytes.begin() + 5200), Image(50, 2));
  EXPECT_EQ(Image(bytes.begin() + 8, bytes.begin() + 40), Image(32, 7));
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
