/*
 * Checks the new handler that gives up a held reserve when an allocation fails and asks the driver
 * server to free memory. The tests call the handler directly instead of exhausting memory, with
 * small server classes deciding whether anything can be freed. Handler, server link and factory
 * are process-wide: SetUp installs the factory that the reserve needs, and TearDown undoes all
 * three.
 */
#include "driver/MemoryReserve.h"

#include <gtest/gtest.h>

#include <new>

#include "driver/GDriverServerLink.h"
#include "driver/GOSFactory.h"
#include "support/WorldTest.h"
#include "winnt40/GNTOSFactory.h"

namespace {

// Stands in for the driver server: frees its cache a number of times, then nothing.
class CachingServer : public GDriverServerLink {
 public:
  explicit CachingServer(int caches) : caches_(caches) {}
  void MarkFailed() override { ++markedFailed; }
  bool ReleaseMemory() override {
    ++releases;
    // The old value is compared before the decrement: starting from 2 the answers are true, true,
    // false, and starting from 0 the first answer is already false.
    return caches_-- > 0;
  }
  int releases = 0;
  int markedFailed = 0;

 private:
  int caches_;
};

class MemoryReserveTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GOSFactory::Install(std::make_unique<GNTOSFactory>());
  }
  void TearDown() override {
    // The reserve goes first, so the handler is out of use before the link and the factory are
    // taken away.
    RemoveMemoryReserve();
    GDriverServerLink::Install(nullptr);
    GOSFactory::Install(nullptr);
    WorldTest::TearDown();
  }
};

TEST_F(MemoryReserveTest, InstallingSetsTheNewHandlerAndRemovingPutsBackTheOneBefore) {
  const std::new_handler before = std::get_new_handler();
  InstallMemoryReserve(1024);
  EXPECT_EQ(std::get_new_handler(), &MemoryReserveHandler);
  EXPECT_TRUE(HasMemoryReserve());
  InstallMemoryReserve(0);
  EXPECT_EQ(std::get_new_handler(), &MemoryReserveHandler) << "installed once";
  // One removal undoes both calls above, so installs are not counted.
  RemoveMemoryReserve();
  EXPECT_EQ(std::get_new_handler(), before);
  EXPECT_FALSE(HasMemoryReserve());
}

TEST_F(MemoryReserveTest, WithoutAFactoryNothingIsInstalled) {
  GOSFactory::Install(nullptr);
  const std::new_handler before = std::get_new_handler();
  InstallMemoryReserve(1024);
  EXPECT_EQ(std::get_new_handler(), before);
  EXPECT_FALSE(HasMemoryReserve());
}

TEST_F(MemoryReserveTest, AFailedAllocationGivesUpTheReserveFreesTheCachesAndIsRetried) {
  CachingServer server(2);
  GDriverServerLink::Install(&server);
  InstallMemoryReserve(1024);
  // What the allocator does when an allocation fails: call the handler, then try again.
  MemoryReserveHandler();
  EXPECT_EQ(server.releases, 1);
  EXPECT_TRUE(HasMemoryReserve()) << "a new reserve is held for the next failure";
  MemoryReserveHandler();
  EXPECT_EQ(server.releases, 2);
  // Both calls found memory to free, so the server was never told of a failure.
  EXPECT_EQ(server.markedFailed, 0);
}

TEST_F(MemoryReserveTest, ADriverThatCanFreeNothingEndsTheProcessWithErrorOneHundredOne) {
  EXPECT_EXIT(
      {
        CachingServer server(0);
        GDriverServerLink::Install(&server);
        InstallMemoryReserve(1024);
        MemoryReserveHandler();
      },
      testing::ExitedWithCode(3), "\\(Error id = 101\\)");
}

// An allocation that fails again while the reserve is given up (here: while the driver
// frees memory) finds the reserve spent.
class FailingAgainServer : public GDriverServerLink {
 public:
  void MarkFailed() override {}
  bool ReleaseMemory() override {
    // This enters the handler again from inside itself. The outer call has given up its reserve
    // and holds no new one yet, so the inner call ends the process and the return below is not
    // reached.
    MemoryReserveHandler();
    return true;
  }
};

TEST_F(MemoryReserveTest, ASecondFailureWhileTheReserveIsSpentEndsTheProcessWithErrorOneHundredOne) {
  EXPECT_EXIT(
      {
        FailingAgainServer server;
        GDriverServerLink::Install(&server);
        InstallMemoryReserve(1024);
        MemoryReserveHandler();
      },
      testing::ExitedWithCode(3), "\\(Error id = 101\\) \\[.*MemoryReserve.cpp");
}

}  // namespace
