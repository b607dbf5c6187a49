#include <gtest/gtest.h>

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

TEST(OLRefCounted, DecrementAnswersTheCountBeforeSoTheLastHolderSeesZero) {
  OLRefCounted refs;
  EXPECT_EQ(refs.Refs(), 0);
  refs.IncrementRefs();
  EXPECT_EQ(refs.DecrementRefs(), 1);
  EXPECT_EQ(refs.DecrementRefs(), 0);
}

}  // namespace
