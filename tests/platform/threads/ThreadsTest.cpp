#include "platform/threads/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/system/Handles.h"
#include "platform/system/LastError.h"
#include "platform/system/Time.h"
#include "platform/system/World.h"
#include "platform/threads/Synchronization.h"
#include "platform/threads/ThreadFaults.h"
#include "support/HangGuard.h"
#include "support/WorldTest.h"

namespace {

using ThreadsTest = plat::test::WorldTest;

// What a test thread does: it waits until the test opens the gate, then ends in one
// of several ways.
struct ThreadScript {
  HANDLE gate = nullptr;  // semaphore the thread waits on before ending
  bool destructorRan = false;
  DWORD idSeenInside = 0;
};

struct SetsFlagOnDestruction {
  bool* flag;
  ~SetsFlagOnDestruction() { *flag = true; }
};

DWORD ReturnSeven(LPVOID parameter) {
  auto* script = static_cast<ThreadScript*>(parameter);
  script->idSeenInside = GetCurrentThreadId();
  WaitForSingleObject(script->gate, INFINITE);
  return 7;
}

[[noreturn]] void ExitFromNestedCall(ThreadScript* script) {
  SetsFlagOnDestruction guard{&script->destructorRan};
  WaitForSingleObject(script->gate, INFINITE);
  ExitThread(9);
}

DWORD ExitThreadNine(LPVOID parameter) {
  ExitFromNestedCall(static_cast<ThreadScript*>(parameter));
}

TEST_F(ThreadsTest, ExitCodeIsStillActiveUntilTheThreadReturnsOrCallsExitThread) {
  struct Case {
    LPTHREAD_START_ROUTINE routine;
    DWORD exitCode;
    bool unwinds;
  } cases[] = {{ReturnSeven, 7, false}, {ExitThreadNine, 9, true}};
  for (const Case& c : cases) {
    ThreadScript script;
    script.gate = CreateSemaphoreW(nullptr, 0, 1, nullptr);
    HANDLE thread = CreateThread(nullptr, 4096, c.routine, &script, 0, nullptr);
    ASSERT_NE(thread, nullptr);

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    ASSERT_TRUE(ReleaseSemaphore(script.gate, 1, nullptr));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, c.exitCode);
    EXPECT_EQ(script.destructorRan, c.unwinds) << "ExitThread unwinds the thread's stack";
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_TRUE(CloseHandle(script.gate));
  }
}

TEST_F(ThreadsTest, ThreadIdReportedByCreateThreadIsTheThreadsOwnId) {
  ThreadScript script;
  script.gate = CreateSemaphoreW(nullptr, 1, 1, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ReturnSeven, &script, 0, &id);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(script.idSeenInside, id);
  EXPECT_NE(GetCurrentThreadId(), id);
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
  CloseHandle(thread);
  CloseHandle(script.gate);
}

TEST_F(ThreadsTest, ThreadRunsOnAfterItsHandleIsClosed) {
  ThreadScript script;
  script.gate = CreateSemaphoreW(nullptr, 0, 1, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, ReturnSeven, &script, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
  EXPECT_NE(copy, thread);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED) << "the source was closed";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  ReleaseSemaphore(script.gate, 1, nullptr);
  EXPECT_EQ(WaitForSingleObject(copy, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(copy, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(copy);
  CloseHandle(script.gate);
}

TEST_F(ThreadsTest, DuplicatedCurrentThreadHandleOfStdThreadIsSignalledWhenItEnds) {
  std::promise<HANDLE> duplicated;
  std::promise<void> mayEnd;
  std::thread worker([&] {
    HANDLE self = nullptr;
    EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    duplicated.set_value(self);
    mayEnd.get_future().wait();
  });
  HANDLE handle = duplicated.get_future().get();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(handle, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  mayEnd.set_value();
  EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(handle, &code));
  EXPECT_EQ(code, 0u);
  worker.join();
  CloseHandle(handle);
}

TEST_F(ThreadsTest, MainThreadDuplicateIsARealHandleToTheSameThread) {
  HANDLE self = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self,
                              0, FALSE, DUPLICATE_SAME_ACCESS));
  ASSERT_NE(self, GetCurrentThread());
  HANDLE second = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), self, GetCurrentProcess(), &second, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(second, self);
  EXPECT_TRUE(CloseHandle(self));

  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(second, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(CloseHandle(second));
}

TEST_F(ThreadsTest, BadAndStaleHandlesFailWithInvalidHandle) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, nullptr);
  HANDLE stale = CreateSemaphoreW(nullptr, 1, 1, nullptr);
  CloseHandle(stale);
  HANDLE target = nullptr;
  DWORD code = 0;

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(stale, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  for (HANDLE notAThread : {stale, semaphore, GetCurrentProcess(), HANDLE{nullptr}}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetExitCodeThread(notAThread, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  struct {
    HANDLE sourceProcess, source, targetProcess;
  } duplicates[] = {
      {GetCurrentProcess(), stale, GetCurrentProcess()},
      {GetCurrentThread(), semaphore, GetCurrentProcess()},
      {GetCurrentProcess(), semaphore, semaphore},
  };
  for (const auto& d : duplicates) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(DuplicateHandle(d.sourceProcess, d.source, d.targetProcess, &target, 0, FALSE,
                                 DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(target, nullptr);
  CloseHandle(semaphore);
}

TEST_F(ThreadsTest, CreateThreadRefusesMissingRoutineAndSuspendedStart) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ThreadScript script;
  EXPECT_EQ(CreateThread(nullptr, 0, ReturnSeven, &script, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(plat::World::Current().Handles().Count(), 0u);
}

TEST_F(ThreadsTest, InjectedCreateThreadFaultsFailThatManyCalls) {
  plat::Current<plat::ThreadFaults>().Fail(plat::ThreadFaults::Kind::CreateThread, 2);
  ThreadScript script;
  script.gate = CreateSemaphoreW(nullptr, 1, 1, nullptr);
  DWORD id = 0;
  for (int i = 0; i < 2; ++i) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateThread(nullptr, 0, ReturnSeven, &script, 0, &id), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(id, 0u);
  }
  EXPECT_EQ(script.idSeenInside, 0u) << "no thread ran";
  HANDLE thread = CreateThread(nullptr, 0, ReturnSeven, &script, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(script.idSeenInside, id);
  CloseHandle(thread);
  CloseHandle(script.gate);
}

// Records, from the after-unwind action, whether the thread still counted as running.
struct AfterUnwindProbe {
  bool destructorRan = false;
  bool ranAfterDestructors = false;
  DWORD exitCodeDuringAction = 0;
};

[[noreturn]] void ExitWithAction(AfterUnwindProbe* probe) {
  SetsFlagOnDestruction guard{&probe->destructorRan};
  plat::ExitCurrentThread(3, [probe] {
    probe->ranAfterDestructors = probe->destructorRan;
    EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &probe->exitCodeDuringAction));
  });
}

DWORD ExitWithActionRoutine(LPVOID parameter) {
  ExitWithAction(static_cast<AfterUnwindProbe*>(parameter));
}

TEST_F(ThreadsTest, AfterUnwindActionRunsOnceTheStackIsUnwoundAndBeforeTheThreadEnds) {
  AfterUnwindProbe probe;
  HANDLE thread = CreateThread(nullptr, 0, ExitWithActionRoutine, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(probe.ranAfterDestructors);
  EXPECT_EQ(probe.exitCodeDuringAction, STILL_ACTIVE);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 3u);
  CloseHandle(thread);
}

TEST(ThreadsDeathTest, ExitThreadOutsideACreateThreadThreadAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // earlier tests' threads may still be exiting
  EXPECT_DEATH(ExitThread(1), "not started by CreateThread");
}

// A static object of the process, made before any thread starts.
std::vector<int> workCounts(64);

// Works for ever on what was made before it started: a static object of the process and a
// semaphore of the simulated machine, as a module's worker works on the module's objects.
DWORD WorkForEver(LPVOID semaphore) {
  for (uint32_t round = 0;; ++round) {
    ++workCounts[round % workCounts.size()];
    static_cast<void>(WaitForSingleObject(semaphore, 0));
    if (round % 2 == 0) Sleep(0);
  }
}

// A process that ends while its threads still run stops them first, as the system does:
// the exit then takes the objects they work on (statics, the machine, modules) away
// without a thread touching them afterwards. Each run ends cleanly.
TEST(ThreadsDeathTest, AProcessEndingStopsItsThreadsBeforeItsObjectsGo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int run = 0; run < 3; ++run) {
    EXPECT_EXIT(
        {
          HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
          for (int i = 0; i < 4; ++i) CloseHandle(CreateThread(nullptr, 0, &WorkForEver, semaphore, 0, nullptr));
          Sleep(5);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << run;
  }
}

HANDLE exitSemaphore = nullptr;

DWORD WaitForTheSemaphore(LPVOID) { return WaitForSingleObject(exitSemaphore, INFINITE); }

// Runs after the threads were stopped: wakes the waiting thread, lets it be stopped where
// its wait ends, then waits for the semaphore itself, as a module's static object waits
// for its lock at the exit. The exit code tells whether it got the semaphore. The wait may
// last the hang guard: a thread that is slow to be stopped gives the semaphore back late,
// and one that kept it leaves the wait alone on the machine, which skips to its end at once.
void WaitAfterTheStop() {
  static_cast<void>(ReleaseSemaphore(exitSemaphore, 1, nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto guard = static_cast<DWORD>(std::chrono::milliseconds(::test::HangGuard()).count());
  std::_Exit(WaitForSingleObject(exitSemaphore, guard) == WAIT_OBJECT_0 ? 0 : 1);
}

// A thread that the end of the process stops where its wait ends keeps nothing the wait
// took: the thread ending the process can take the semaphore it was granted.
TEST(ThreadsDeathTest, AThreadStoppedAtTheEndGivesBackWhatItsWaitTook) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        exitSemaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
        std::atexit(&WaitAfterTheStop);  // before the thread starts, so after the stop
        CloseHandle(CreateThread(nullptr, 0, &WaitForTheSemaphore, nullptr, 0, nullptr));
        Sleep(50);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

HANDLE mainThread = nullptr;

// A module's worker that ends when the thread that started it has: it would unload its
// module. Here, running at all after the wait tells that the exit woke it.
DWORD EndWhenTheMainThreadHas(LPVOID) {
  static_cast<void>(WaitForSingleObject(mainThread, INFINITE));
  std::_Exit(3);
}

// Registered after the thread started, as a module's lazily made static object is: the
// exit runs it before anything registered earlier. It gives a woken thread time to act.
void WorkLikeAModulesHandler() {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::_Exit(0);
}

// The main thread's end, which the exit makes as its first step, does not wake a thread
// that waits for it while the exit still runs the process's handlers: the threads are
// stopped first, as the system stops them before the process's main thread ends.
TEST(ThreadsDeathTest, TheMainThreadsEndAtTheExitWakesNoThreadBeforeTheHandlersRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                                    FALSE, DUPLICATE_SAME_ACCESS));
        CloseHandle(CreateThread(nullptr, 0, &EndWhenTheMainThreadHas, nullptr, 0, nullptr));
        Sleep(50);
        std::atexit(&WorkLikeAModulesHandler);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SleepTest, SleepsAtLeastTheGivenTimeOfTheMachine) {
  const DWORD start = GetTickCount();
  Sleep(20);
  EXPECT_GE(GetTickCount() - start, 20u);
}

}  // namespace
