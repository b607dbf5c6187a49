/*
 * Checks semaphores and critical sections from one thread and from several, driving them through
 * Win32-style calls and comparing return values with the last error. The semaphore tests run on
 * the world fixture, whose handle table and injected thread faults some of them use directly.
 * Where a failure is expected, the tests often set the last error to success first, so a stale
 * code cannot pass. Many checks wait with a timeout of 0, which probes the count without blocking
 * but also takes one when it succeeds, so the order of waits and releases inside a test matters.
 */
#include "platform/threads/Synchronization.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/system/HandleTable.h"
#include "platform/system/Handles.h"
#include "platform/system/Time.h"
#include "platform/system/World.h"
#include "platform/threads/ThreadFaults.h"
#include "platform/threads/Threads.h"
#include "support/WorldTest.h"

namespace {

using SynchronizationTest = plat::test::WorldTest;

// Used by the semaphore test and the critical section test; each runs two threads, so the expected
// total is 40000.
constexpr int kIncrementsPerThread = 20000;

// Two threads add to an unguarded counter under a semaphore used as a mutex.
struct GuardedCounter {
  // Created by the test with count 1 and maximum 1, and closed there once both threads have ended.
  HANDLE mutex = nullptr;
  int value = 0;
  bool sawOtherHolder = false;  // a release found the count already at 1
};

// Returns 1 as soon as a wait fails, so the exit code tells the test that the loop was cut short.
DWORD IncrementUnderSemaphore(LPVOID parameter) {
  auto* counter = static_cast<GuardedCounter*>(parameter);
  for (int i = 0; i < kIncrementsPerThread; ++i) {
    if (WaitForSingleObject(counter->mutex, INFINITE) != WAIT_OBJECT_0) return 1;
    int before = counter->value;
    // Yielding between the read and the write invites the other thread in. Without exclusion both
    // could read 5 and both write 6, losing one increment.
    std::this_thread::yield();
    counter->value = before + 1;
    LONG previous = -1;
    ReleaseSemaphore(counter->mutex, 1, &previous);
    // The holder has taken the only count, so a release must find 0. A failed release leaves the
    // -1 in place and sets the flag too.
    if (previous != 0) counter->sawOtherHolder = true;
  }
  return 0;
}

TEST_F(SynchronizationTest, SemaphoreWithMaximumOneExcludesTheOtherThread) {
  GuardedCounter counter;
  counter.mutex = CreateSemaphoreW(nullptr, 1, 1, nullptr);
  HANDLE threads[2];
  for (HANDLE& thread : threads) {
    thread = CreateThread(nullptr, 0, IncrementUnderSemaphore, &counter, 0, nullptr);
    ASSERT_NE(thread, nullptr);
  }
  // Both threads work on the counter in this stack frame, so they must end before it is read or
  // goes out of scope.
  for (HANDLE thread : threads) {
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // Starts at a failing value, so a call that never fills it in cannot look like success.
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(thread);
  }
  EXPECT_EQ(counter.value, 2 * kIncrementsPerThread);
  EXPECT_FALSE(counter.sawOtherHolder);
  CloseHandle(counter.mutex);
}

TEST_F(SynchronizationTest, ReleaseBeyondTheMaximumFailsAndChangesNothing) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 3, nullptr);
  LONG previous = -1;
  // 1 + 3 would exceed the maximum of 3. The release is refused whole rather than cut down to the
  // 2 that fit, and the previous count is not written.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 3, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(previous, -1);

  // 1 + 2 lands exactly on the maximum, which is allowed; from here even a release of 1 is too
  // many.
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 1);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(previous, 1);

  for (int taken = 0; taken < 3; ++taken) EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT) << "the failed releases added nothing";

  // The count is 0 by now, so the maximum cannot be the reason for these refusals: the amount
  // itself must be above zero.
  for (LONG bad : {0, -1}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, bad, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr)) << "previous count is optional";
  CloseHandle(semaphore);
}

TEST_F(SynchronizationTest, WaitOnABusySemaphoreTimesOutAndWakesOnRelease) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
  const DWORD start = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(semaphore, 30), WAIT_TIMEOUT);
  // Unsigned subtraction gives the right elapsed time even if the tick count wraps between the two
  // readings.
  EXPECT_GE(GetTickCount() - start, 30u);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);

  // The release may come before or after this thread begins to wait. Both orders pass, because an
  // unclaimed count stays in the semaphore.
  auto waiter = std::async(std::launch::async, [semaphore] {
    return WaitForSingleObject(semaphore, INFINITE);
  });
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT) << "the waiter took the count";
  CloseHandle(semaphore);
}

TEST_F(SynchronizationTest, CreateSemaphoreRejectsImpossibleCounts) {
  // In order: a maximum of zero, a negative initial count, an initial count above the maximum, and
  // a negative maximum.
  struct {
    LONG initial, maximum;
  } cases[] = {{0, 0}, {-1, 1}, {2, 1}, {0, -5}};
  for (const auto& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr), nullptr)
        << c.initial << "/" << c.maximum;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // A refused creation must leave no entry behind in the handle table.
  EXPECT_EQ(plat::World::Current().Handles().Count(), 0u);
}

TEST_F(SynchronizationTest, SameNameOpensTheSameSemaphoreUntilItsLastHandleCloses) {
  HANDLE first = CreateSemaphoreW(nullptr, 0, 2, u"Spool");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Opening an existing name also succeeds, so only the last error tells it from a new semaphore.
  // It has to be read before another call changes it.
  HANDLE second = CreateSemaphoreW(nullptr, 2, 2, u"Spool");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "the existing counts are kept";
  EXPECT_TRUE(ReleaseSemaphore(first, 1, nullptr));
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);

  HANDLE otherCase = CreateSemaphoreW(nullptr, 1, 1, u"spool");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "names are case-sensitive";
  HANDLE unnamed = CreateSemaphoreW(nullptr, 1, 1, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  CloseHandle(first);
  CloseHandle(second);
  // The old semaphore was left at count 0. Getting a count here proves that closing both handles
  // ended it and that this one starts from its own initial count.
  HANDLE fresh = CreateSemaphoreW(nullptr, 1, 1, u"Spool");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_OBJECT_0);
  for (HANDLE h : {otherCase, unnamed, fresh}) CloseHandle(h);
}

TEST_F(SynchronizationTest, WaitAndReleaseRefuseHandlesOfTheWrongKind) {
  // Adds nothing to the base object, so its handle is valid in the table but names something that
  // cannot be waited on.
  struct NotWaitable : plat::KernelObject {};
  HANDLE plain = plat::ToHandle<HANDLE>(
      plat::World::Current().Handles().Insert(std::make_shared<NotWaitable>()));
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(plain, INFINITE), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // GetCurrentThread gives a pseudo handle; duplicating it yields a real one, so the loop below
  // tries both forms.
  HANDLE self = nullptr;
  EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  for (HANDLE notASemaphore : {plain, self, GetCurrentThread(), HANDLE{nullptr}}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ReleaseSemaphore(notASemaphore, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  CloseHandle(plain);
  CloseHandle(self);
}

TEST_F(SynchronizationTest, InjectedFaultsFailThatManyWaitsAndReleasesAndChangeNoCount) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  auto& faults = plat::Current<plat::ThreadFaults>();
  faults.Fail(plat::ThreadFaults::Kind::Wait, 2);
  faults.Fail(plat::ThreadFaults::Kind::Release, 1);

  // The count is 1, so without the faults both waits could not fail this way. Each failing call
  // uses up one fault of its kind.
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_EQ(WaitForSingleObject(semaphore, INFINITE), WAIT_FAILED);
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);

  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0) << "the count of 1 is still there";
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT) << "the failed release added none";
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
  CloseHandle(semaphore);
}

TEST_F(SynchronizationTest, WorldResetClearsInjectedFaults) {
  plat::Current<plat::ThreadFaults>().Fail(plat::ThreadFaults::Kind::Wait, 1);
  plat::World::Reset();
  // Created after the reset so that it belongs to the new world. A surviving fault would turn the
  // wait into WAIT_FAILED.
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  CloseHandle(semaphore);
}

// Thread that tries to take a critical section it does not own.
BOOL TryEnterFromAnotherThread(CRITICAL_SECTION* section) {
  // A separate thread is needed because the owner may always enter again. It leaves what it
  // entered, so the section is free again for the caller.
  return std::async(std::launch::async, [section] {
           BOOL entered = TryEnterCriticalSection(section);
           if (entered) LeaveCriticalSection(section);
           return entered;
         }).get();
}

// Follows the entry depth from 2 to 1 to 0; another thread gets in only at 0.
TEST(CriticalSectionTest, IsRecursiveForItsOwnerAndClosedToOthersUntilFullyLeft) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  EXPECT_FALSE(TryEnterFromAnotherThread(&section));
  LeaveCriticalSection(&section);
  EXPECT_FALSE(TryEnterFromAnotherThread(&section)) << "entered twice, left once";
  LeaveCriticalSection(&section);
  EXPECT_TRUE(TryEnterFromAnotherThread(&section));
  DeleteCriticalSection(&section);

  InitializeCriticalSection(&section);  // a deleted section may be initialised again
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  LeaveCriticalSection(&section);
  DeleteCriticalSection(&section);
}

TEST(CriticalSectionTest, SerialisesUpdatesFromTwoThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  int value = 0;
  auto add = [&] {
    for (int i = 0; i < kIncrementsPerThread; ++i) {
      EnterCriticalSection(&section);
      int before = value;
      std::this_thread::yield();
      value = before + 1;
      LeaveCriticalSection(&section);
    }
  };
  std::thread first(add), second(add);
  // Both threads must be finished before the total is read and the section deleted.
  first.join();
  second.join();
  EXPECT_EQ(value, 2 * kIncrementsPerThread);
  DeleteCriticalSection(&section);
}

}  // namespace
