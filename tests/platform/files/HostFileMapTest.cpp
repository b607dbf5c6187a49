#include "platform/files/HostFileMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileFaults.h"
#include "platform/files/HostFileIo.h"
#include "platform/system/World.h"
#include "support/SandboxFileTest.h"

namespace {

using Bytes = std::vector<uint8_t>;

class HostFileMapTest : public plat::test::SandboxFileTest {
 protected:
  void TearDown() override {
    map_.Detach();
    if (descriptor_ >= 0) static_cast<void>(plat::CloseOnHost(descriptor_));
    SandboxFileTest::TearDown();
  }
  void OpenAndAttach(bool writable = true) {
    descriptor_ = plat::OpenDescriptor(path_.c_str(), "rb+");
    ASSERT_GE(descriptor_, 0);
    map_.Attach(descriptor_, writable);
  }
  Bytes Copy(int64_t offset, size_t length) {
    Bytes bytes(length);
    bytes.resize(map_.CopyOut(offset, bytes));
    return bytes;
  }
  // Writes bytes into the file at offset through another handle, which does not truncate.
  void WriteThroughAnotherHandle(long offset, const Bytes& bytes) const {
    FILE* other = plat::fopen(path_.c_str(), "rb+");
    ASSERT_NE(other, nullptr);
    std::fseek(other, offset, SEEK_SET);
    std::fwrite(bytes.data(), 1, bytes.size(), other);
    std::fclose(other);
  }

  int descriptor_ = -1;
  plat::HostFileMap map_;
};

Bytes Pattern(size_t length) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  return bytes;
}

// Copies stop at the file's end, show what other handles write at once, reach as far as
// the owner's writes made the file grow, and cost no host call once mapped.
TEST_F(HostFileMapTest, CopiesWhatTheFileHoldsAsFarAsItIsKnown) {
  const Bytes image = Pattern(10000);
  WriteFileBytes(image);
  OpenAndAttach();
  EXPECT_EQ(Copy(9990, 20), Bytes(image.begin() + 9990, image.end()));
  EXPECT_EQ(Copy(10000, 5), Bytes());
  EXPECT_EQ(Copy(-1, 5), Bytes());

  const uint64_t calls = plat::HostFileCallCount();
  EXPECT_EQ(Copy(0, 100), Bytes(image.begin(), image.begin() + 100));
  EXPECT_EQ(Copy(5000, 100), Bytes(image.begin() + 5000, image.begin() + 5100));
  EXPECT_EQ(plat::HostFileCallCount(), calls);
  WriteThroughAnotherHandle(50, Bytes(10, 0xEE));
  Bytes expected(image.begin(), image.begin() + 100);
  std::fill(expected.begin() + 50, expected.begin() + 60, 0xEE);
  EXPECT_EQ(Copy(0, 100), expected);

  // Past a 1 MB mapping: the owner's write, reported, is mapped too; the hole reads as zeros.
  const int64_t far = 3 * 1024 * 1024;
  size_t done = 0;
  ASSERT_EQ(plat::WriteToHostAt(descriptor_, image.data(), 100, far, done), 0);
  EXPECT_EQ(Copy(far, 100), Bytes()) << "not yet known";
  map_.Grew(far + 100);
  EXPECT_EQ(Copy(far, 200), Bytes(image.begin(), image.begin() + 100));
  EXPECT_EQ(Copy(far - 10, 10), Bytes(10, 0));
}

// An open that truncates makes the mapping ask the size again: the lost bytes are not
// copied (they would fault), and the file's new bytes are.
TEST_F(HostFileMapTest, AFileShortenedByATruncatingOpenIsAskedAgain) {
  WriteFileBytes(Pattern(64 * 1024));
  OpenAndAttach();
  ASSERT_EQ(Copy(60000, 16).size(), 16U);
  WriteFileBytes(Bytes(100, 7));
  EXPECT_EQ(Copy(60000, 16), Bytes());
  EXPECT_EQ(Copy(0, 200), Bytes(100, 7));
}

// Stores over bytes the file holds reach the file at once, with no host call, and take
// the injected faults as a write call does; stores the mapping cannot take (past the
// known end, after the file shrank, into a mapping made for reading) take nothing,
// faults included.
TEST_F(HostFileMapTest, StoresReachTheFileAndTakeTheInjectedFaults) {
  using Kind = plat::FileFaults::Kind;
  auto& faults = plat::Current<plat::FileFaults>();
  WriteFileBytes(Bytes(1000, 1));
  OpenAndAttach();
  size_t done = 0;
  ASSERT_EQ(map_.Store(10, Bytes(10, 2), done), 0);
  const uint64_t calls = plat::HostFileCallCount();
  ASSERT_EQ(map_.Store(20, Bytes(10, 3), done), 0);
  EXPECT_EQ(done, 10U);
  EXPECT_EQ(plat::HostFileCallCount(), calls);

  faults.Fail(Kind::Write, 1);
  EXPECT_EQ(map_.Store(30, Bytes(10, 4), done), EIO);
  EXPECT_EQ(done, 0U);
  faults.Fail(Kind::ShortWrite, 1);
  EXPECT_EQ(map_.Store(40, Bytes(10, 5), done), 0);
  EXPECT_EQ(done, 5U);

  faults.Fail(Kind::Write, 1);
  EXPECT_EQ(map_.Store(995, Bytes(10, 6), done), plat::HostFileMap::kNotHeld);
  EXPECT_TRUE(faults.Pending(Kind::Write)) << "a store not taken takes no fault";
  faults.Fail(Kind::Write, 0);

  Bytes expected(1000, 1);
  std::fill(expected.begin() + 10, expected.begin() + 20, 2);
  std::fill(expected.begin() + 20, expected.begin() + 30, 3);
  std::fill(expected.begin() + 40, expected.begin() + 45, 5);
  EXPECT_EQ(FileBytes(), expected);

  WriteFileBytes(Bytes(20, 8));
  EXPECT_EQ(map_.Store(500, Bytes(10, 9), done), plat::HostFileMap::kNotHeld);
  EXPECT_EQ(FileBytes(), Bytes(20, 8));

  map_.Attach(descriptor_, false);
  EXPECT_EQ(map_.Store(0, Bytes(10, 9), done), plat::HostFileMap::kNotHeld);
  EXPECT_EQ(FileBytes(), Bytes(20, 8));
}

// A thread copying while another shortens and refills the file over and over: no copy
// ever reaches bytes the file lost, and every byte copied is one the file held.
TEST_F(HostFileMapTest, CopiesAreSafeWhileAnotherThreadTruncates) {
  constexpr uint8_t kFill = 0xAB;
  WriteFileBytes(Bytes(256 * 1024, kFill));
  OpenAndAttach();
  std::atomic<bool> done{false};
  std::thread truncating([&] {
    for (int round = 0; round < 200; ++round) WriteFileBytes(Bytes(round % 2 == 0 ? 10 : 256 * 1024, kFill));
    done = true;
  });
  Bytes bytes(4096);
  int64_t offset = 0;
  bool sound = true;
  while (!done) {
    offset = (offset + 4096 * 7 + 1) % (256 * 1024);
    const size_t copied = map_.CopyOut(offset, bytes);
    for (size_t i = 0; i < copied; ++i) sound = sound && bytes[i] == kFill;
  }
  truncating.join();
  EXPECT_TRUE(sound);
}

}  // namespace
