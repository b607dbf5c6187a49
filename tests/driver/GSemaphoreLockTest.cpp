/*
 * Checks a lock with a maximum count of one, and the scope object that waits on it when
 * constructed and releases it when destroyed. The bare lock reports a failure as a return value,
 * while the scope ends the process, so the scope cases run as exit tests.
 */
#include "driver/GSemaphoreLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "driver/FatalError.h"
#include "driver/GLockScope.h"
#include "platform/threads/ThreadFaults.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

class GSemaphoreLockTest : public plat::test::WorldTest {};

TEST_F(GSemaphoreLockTest, ABinarySemaphoreThatAnyThreadMayRelease) {
  GSemaphoreLock lock;
  ASSERT_EQ(lock.Wait(), 0);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    ASSERT_EQ(lock.Wait(), 0);
    entered = true;
  });
  std::this_thread::yield();
  // The yield only gives the other thread a chance to run. The check holds either way, because
  // this thread still has the single count.
  EXPECT_FALSE(entered.load());
  EXPECT_EQ(lock.Release(), 0);
  other.join();
  EXPECT_TRUE(entered.load());
  // The finished thread never released, so the count is still taken here. This release brings it
  // back to one, and the next one would exceed the maximum.
  std::thread releaser([&] { EXPECT_EQ(lock.Release(), 0) << "released by another thread than the holder"; });
  releaser.join();
  EXPECT_EQ(lock.Release(), GLock::kReleaseFailed) << "the maximum count is one";
}

TEST_F(GSemaphoreLockTest, AScopeThatCannotReleaseIsFatalErrorThreeHundredTwo) {
  EXPECT_EXIT(
      {
        GSemaphoreLock lock;
        GLockScope scope(lock, "scope.cpp", 9);
        ASSERT_EQ(lock.Release(), 0);  // someone else let it go: the scope's own release fails
      },
      testing::ExitedWithCode(3), "\\(Error id = 302\\) \\[scope.cpp:9\\]");
}

TEST_F(GSemaphoreLockTest, AScopeThatCannotWaitIsFatalErrorThreeHundredOne) {
  GSemaphoreLock lock;
  EXPECT_EXIT(
      {
        plat::Current<plat::ThreadFaults>().Fail(plat::ThreadFaults::Kind::Wait, 1);
        GLockScope scope(lock, "scope.cpp", 5);
      },
      testing::ExitedWithCode(3), "\\(Error id = 301\\) \\[scope.cpp:5\\]");
  // The fault set in the exit test stayed in the child process, so the bare Wait needs its own.
  plat::Current<plat::ThreadFaults>().Fail(plat::ThreadFaults::Kind::Wait, 1);
  EXPECT_EQ(lock.Wait(), GSemaphoreLock::kWaitFailed);
}

}  // namespace
