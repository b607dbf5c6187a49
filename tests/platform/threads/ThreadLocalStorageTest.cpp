/*
 * Checks that thread-local slots are separate for each thread, are cleared on reuse, run out
 * cleanly and report bad indexes. A helper thread that outlives single jobs makes this possible,
 * since a slot's value must persist between calls on the same thread. The test hands it a job and
 * blocks until the job is done, so the two threads take turns and results come back as plain
 * return values.
 */
#include "platform/threads/ThreadLocalStorage.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "platform/system/LastError.h"

namespace {

// A thread that runs the jobs given to it, one at a time, and keeps its
// thread-local values between them.
class HelperThread {
 public:
  HelperThread() : worker_([this] { Serve(); }) {}
  // An empty job makes the loop in Serve return; only then can the join finish.
  ~HelperThread() {
    Run(nullptr);
    worker_.join();
  }

  // Returns the job's result to the caller; an exception thrown by the job is rethrown here by the
  // future.
  template <class Job>
  auto Run(Job job) {
    std::packaged_task<decltype(job())()> task(job);
    auto result = task.get_future();
    // std::function needs a copyable target and a packaged task can only be moved, so it is
    // captured by reference. That holds because Post returns only after the job has run.
    Post([&task] { task(); });
    return result.get();
  }

  void Run(std::nullptr_t) { Post(nullptr); }

 private:
  // Blocks until the worker has finished the job, since the promise lives on this stack. There is
  // one slot, so only one thread may post at a time.
  void Post(std::function<void()> job) {
    std::promise<void> done;
    {
      std::lock_guard lock(mutex_);
      job_ = std::move(job);
      done_ = &done;
      posted_ = true;
    }
    ready_.notify_one();
    done.get_future().wait();
  }

  void Serve() {
    for (;;) {
      std::function<void()> job;
      std::promise<void>* done;
      {
        std::unique_lock lock(mutex_);
        // The flag covers a post made before the worker gets here, as well as spurious wakeups.
        ready_.wait(lock, [this] { return posted_; });
        posted_ = false;
        job = std::move(job_);
        done = done_;
      }
      if (job) job();
      // Signalled before the exit check, so that posting the empty job also returns.
      done->set_value();
      if (!job) return;
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  bool posted_ = false;
  std::function<void()> job_;
  std::promise<void>* done_ = nullptr;
  // Declared last so that the mutex, condition and slot exist before the thread starts using them.
  std::thread worker_;
};

// Only their addresses are used, as two distinct non-null values.
int mainValue, helperValue;

TEST(ThreadLocalStorageTest, EachThreadSeesOnlyItsOwnValue) {
  DWORD index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  EXPECT_EQ(TlsGetValue(index), nullptr);
  ASSERT_TRUE(TlsSetValue(index, &mainValue));

  HelperThread helper;
  EXPECT_EQ(helper.Run([index] { return TlsGetValue(index); }), nullptr);
  EXPECT_TRUE(helper.Run([index] { return TlsSetValue(index, &helperValue); }));
  EXPECT_EQ(helper.Run([index] { return TlsGetValue(index); }), &helperValue);
  EXPECT_EQ(TlsGetValue(index), &mainValue);
  EXPECT_TRUE(TlsFree(index));
}

TEST(ThreadLocalStorageTest, ReusedIndexReadsNullInEveryThread) {
  DWORD index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  // Must live through the free and the new allocation: a fresh thread would have no old value to
  // show.
  HelperThread helper;
  EXPECT_TRUE(TlsSetValue(index, &mainValue));
  helper.Run([index] { return TlsSetValue(index, &helperValue); });
  ASSERT_TRUE(TlsFree(index));

  DWORD reused = TlsAlloc();
  ASSERT_EQ(reused, index) << "the lowest free index is handed out first";
  EXPECT_EQ(TlsGetValue(reused), nullptr);
  EXPECT_EQ(helper.Run([reused] { return TlsGetValue(reused); }), nullptr);
  EXPECT_TRUE(TlsFree(reused));
}

TEST(ThreadLocalStorageTest, RunsOutOfIndexesAndRecoversWhenOneIsFreed) {
  std::vector<DWORD> taken;
  for (DWORD index; (index = TlsAlloc()) != TLS_OUT_OF_INDEXES;) {
    taken.push_back(index);
    // Bounds the loop in case allocation never fails.
    ASSERT_LE(taken.size(), 4096u) << "allocation never runs out";
  }
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  ASSERT_FALSE(taken.empty());

  ASSERT_TRUE(TlsFree(taken.back()));
  // Every other index is still taken, so the freed one is the only possible answer, and the list
  // again names each live index once.
  DWORD again = TlsAlloc();
  EXPECT_EQ(again, taken.back());
  for (DWORD index : taken) EXPECT_TRUE(TlsFree(index));
}

TEST(ThreadLocalStorageTest, UnallocatedIndexesFailWithInvalidParameter) {
  DWORD freed = TlsAlloc();
  ASSERT_TRUE(TlsFree(freed));
  // A once valid index, the failure marker itself, and 1048576, far beyond the 4096 allowed above.
  for (DWORD index : {freed, TLS_OUT_OF_INDEXES, DWORD{1u << 20}}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(TlsSetValue(index, &mainValue));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(TlsFree(index));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(ThreadLocalStorageTest, GetValueClearsTheLastErrorSoANullValueIsNoFailure) {
  DWORD index = TlsAlloc();
  // Plants an error first, so that success afterwards can only come from the read.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(TlsGetValue(index), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  TlsFree(index);
}

}  // namespace
