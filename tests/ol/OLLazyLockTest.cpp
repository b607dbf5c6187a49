#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "ol/OLLazyLock.h"
#include "ol/memory/OLRefCounted.h"

namespace {

TEST(OLLazyLock, IsCreatedOnFirstEntryAndExcludesOtherThreads) {
  static OLLazyLock lock;
  EXPECT_FALSE(lock.IsInitialized());
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&counter] {
      for (int i = 0; i < 10000; ++i) {
        OLLazyLock::Holder outer(lock);
        OLLazyLock::Holder inner(lock);  // recursive, as a critical section is
        ++counter;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(lock.IsInitialized());
  EXPECT_EQ(counter, 80000);
}

// An inner leave keeps the lock: a thread that waits for it (asleep after a while) gets
// in only at the holder's last leave, which wakes it.
TEST(OLLazyLock, AWaitingThreadGetsInOnlyAtTheHoldersLastLeave) {
  static OLLazyLock lock;
  std::atomic<bool> entered{false};
  lock.Enter();
  lock.Enter();
  std::thread waiter([&entered] {
    OLLazyLock::Holder holder(lock);
    entered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  lock.Leave();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  lock.Leave();
  waiter.join();
  EXPECT_TRUE(entered);
}

// A static destroyed before another whose destructor still takes the lock: the lock is
// made again after its end. Left so, as it is when a module goes, it holds no memory the
// leak check could find unreachable.
TEST(OLLazyLock, MadeAgainAfterItsEndItHoldsNoMemoryOfItsOwn) {
  alignas(OLLazyLock) static std::byte place[sizeof(OLLazyLock)];
  auto* lock = new (place) OLLazyLock();
  { OLLazyLock::Holder first(*lock); }
  lock->~OLLazyLock();
  EXPECT_FALSE(lock->IsInitialized());
  { OLLazyLock::Holder late(*lock); }
  EXPECT_TRUE(lock->IsInitialized());
  // The module's memory goes, never to be scanned again: a lock on the heap would now be
  // a leak that the sanitized run reports at exit.
  std::memset(place, 0, sizeof(place));
}

TEST(OLRefCounted, DecrementAnswersTheCountBeforeSoTheLastHolderSeesZero) {
  OLRefCounted refs;
  EXPECT_EQ(refs.Refs(), 0);
  refs.IncrementRefs();
  EXPECT_EQ(refs.DecrementRefs(), 1);
  EXPECT_EQ(refs.DecrementRefs(), 0);
}

}  // namespace
