#include "platform/threads/MachineWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/Clock.h"
#include "platform/system/Handles.h"
#include "platform/system/InterruptCleanup.h"
#include "platform/system/Time.h"
#include "platform/system/World.h"
#include "platform/threads/Synchronization.h"
#include "platform/threads/Threads.h"
#include "support/Waits.h"
#include "support/WorldTest.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr DWORD kMinute = 60'000;
constexpr DWORD kHour = 60 * kMinute;

// A wait that went in real time took at least its own length: one that took less skipped,
// however slow the machine that ran it.
milliseconds RealTimeOf(DWORD wait) { return milliseconds(wait); }

class MachineWaitsTest : public plat::test::WorldTest {
 protected:
  plat::Clock& clock() { return plat::Current<plat::Clock>(); }
};

// The machine's date as GetSystemTime gives it, in milliseconds.
sys_time<milliseconds> SystemTime() {
  SYSTEMTIME time{};
  GetSystemTime(&time);
  const sys_days date{year{time.wYear} / month{time.wMonth} / day{time.wDay}};
  return date + hours{time.wHour} + minutes{time.wMinute} + seconds{time.wSecond} + milliseconds{time.wMilliseconds};
}

// What the machine's clocks and the host's wall clock showed across a call.
struct Elapsed {
  DWORD ticks;
  milliseconds systemTime;
  steady_clock::duration wall;
};

// The wall time is taken around the machine's clocks, so that it spans them.
template <class Call>
Elapsed Across(Call call) {
  const steady_clock::time_point wall = steady_clock::now();
  const DWORD ticks = GetTickCount();
  const sys_time<milliseconds> date = SystemTime();
  call();
  const DWORD ticksAfter = GetTickCount();
  const sys_time<milliseconds> dateAfter = SystemTime();
  return Elapsed{ticksAfter - ticks, dateAfter - date, steady_clock::now() - wall};
}

// Nothing else on the machine can end a lone sleep sooner: the machine's clock moves on by
// it at once, its tick count and date together, whether it follows the host's time or
// stands still for a test.
TEST_F(MachineWaitsTest, ALoneSleepMovesTheMachinesClocksOnInsteadOfWaiting) {
  for (const bool manual : {false, true}) {
    SCOPED_TRACE(manual ? "manual clock" : "real clock");
    if (manual) clock().SetManual(sys_days{2024y / March / 1});
    const Elapsed elapsed = Across([] { Sleep(kMinute); });
    EXPECT_LT(elapsed.wall, RealTimeOf(kMinute)) << "the sleep waited in real time";
    const auto wallMs = static_cast<DWORD>(duration_cast<milliseconds>(elapsed.wall).count());
    if (manual) {
      // It moves by the time skipped: the sleep less what passed in real time meanwhile.
      EXPECT_LE(elapsed.ticks, kMinute);
      EXPECT_GE(elapsed.ticks + wallMs + 1, kMinute);
      EXPECT_EQ(elapsed.systemTime, milliseconds(elapsed.ticks)) << "the date agrees with the tick count";
    } else {
      EXPECT_GE(elapsed.ticks, kMinute);
      EXPECT_LE(elapsed.ticks, kMinute + wallMs + 1) << "the tick count moved by the sleep and the real time only";
      EXPECT_GE(elapsed.systemTime, milliseconds(kMinute - 1000)) << "the date agrees with the tick count";
      EXPECT_LE(elapsed.systemTime, milliseconds(kMinute + wallMs + 1000));
    }
  }
}

// A wait that nothing ends times out the same way: at its deadline, in machine time.
TEST_F(MachineWaitsTest, ALoneTimedWaitTimesOutAtItsDeadline) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
  DWORD result = 0;
  const Elapsed elapsed = Across([&] { result = WaitForSingleObject(semaphore, kHour); });
  EXPECT_EQ(result, WAIT_TIMEOUT);
  EXPECT_GE(elapsed.ticks, kHour);
  EXPECT_LT(elapsed.wall, RealTimeOf(kHour));
  CloseHandle(semaphore);
}

// Waits that end one another go by their deadlines in order: a machine thread sleeps ten
// times while the test waits for its end without a timeout.
DWORD SleepTenMinutesInSteps(LPVOID ticks) {
  auto* seen = static_cast<DWORD*>(ticks);
  for (int step = 0; step < 10; ++step) {
    Sleep(kMinute);
    seen[step] = GetTickCount();
  }
  return 0;
}

TEST_F(MachineWaitsTest, SleepsOfAMachineThreadGoByInOrderWhileTheHostWaitsForIt) {
  DWORD seen[10] = {};
  const DWORD start = GetTickCount();
  HANDLE thread = CreateThread(nullptr, 0, &SleepTenMinutesInSteps, seen, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  DWORD result = 0;
  const Elapsed elapsed = Across([&] { result = WaitForSingleObject(thread, INFINITE); });
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_LT(elapsed.wall, RealTimeOf(10 * kMinute));
  for (DWORD step = 0; step < 10; ++step) EXPECT_GE(seen[step] - start, (step + 1) * kMinute) << step;
  CloseHandle(thread);
}

struct Ender {
  HANDLE semaphore = nullptr;
  CRITICAL_SECTION section;
};

// Releases the semaphore after a machine-time sleep.
DWORD ReleaseAfterASleep(LPVOID parameter) {
  auto* ender = static_cast<Ender*>(parameter);
  Sleep(1000);
  return ReleaseSemaphore(ender->semaphore, 1, nullptr) ? 0 : 1;
}

// Releases the semaphore once it gets the critical section.
DWORD ReleaseBehindTheLock(LPVOID parameter) {
  auto* ender = static_cast<Ender*>(parameter);
  EnterCriticalSection(&ender->section);
  const BOOL released = ReleaseSemaphore(ender->semaphore, 1, nullptr);
  LeaveCriticalSection(&ender->section);
  return released ? 0 : 1;
}

// A wait that another thread ends is ended by it, before its own deadline: by a machine
// thread after its sleep (time skips to the sleep's end, not to the wait's), or by a thread
// that runs outside the platform's waits, which time does not skip past: one that sleeps
// with the host's clock, and a machine thread blocked on a critical section it holds.
TEST_F(MachineWaitsTest, AWaitThatAnotherThreadEndsIsEndedByIt) {
  enum class Way { MachineSleep, HostSleep, LockedOut };
  for (const Way way : {Way::MachineSleep, Way::HostSleep, Way::LockedOut}) {
    SCOPED_TRACE(static_cast<int>(way));
    const DWORD start = GetTickCount();
    Ender ender;
    ender.semaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
    InitializeCriticalSection(&ender.section);
    std::atomic<bool> holding = false;
    std::thread host;
    HANDLE machine = nullptr;
    if (way == Way::MachineSleep) machine = CreateThread(nullptr, 0, &ReleaseAfterASleep, &ender, 0, nullptr);
    if (way == Way::HostSleep) {
      host = std::thread([&] {
        std::this_thread::sleep_for(50ms);
        static_cast<void>(ReleaseSemaphore(ender.semaphore, 1, nullptr));
      });
    }
    if (way == Way::LockedOut) {
      host = std::thread([&] {
        EnterCriticalSection(&ender.section);
        holding = true;
        std::this_thread::sleep_for(50ms);
        LeaveCriticalSection(&ender.section);
      });
      while (!holding) std::this_thread::yield();
      machine = CreateThread(nullptr, 0, &ReleaseBehindTheLock, &ender, 0, nullptr);
    }
    DWORD result = 0;
    const Elapsed elapsed = Across([&] { result = WaitForSingleObject(ender.semaphore, kHour); });
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_LT(elapsed.ticks, kHour) << "the wait's deadline was skipped to";
    if (way == Way::MachineSleep) {
      EXPECT_GE(GetTickCount() - start, 1000u) << "the release came before the sleep's end";
    }
    if (host.joinable()) host.join();
    if (machine != nullptr) {
      EXPECT_EQ(WaitForSingleObject(machine, INFINITE), WAIT_OBJECT_0);
      DWORD code = 1;
      EXPECT_TRUE(GetExitCodeThread(machine, &code));
      EXPECT_EQ(code, 0u);
      CloseHandle(machine);
    }
    DeleteCriticalSection(&ender.section);
    CloseHandle(ender.semaphore);
  }
}

// The thread that waits for an interrupting signal never ends a machine wait: in a process
// of its own that handles the signals, a lone wait of an hour still skips to its deadline,
// as the machine's tick count shows, rather than passing in real time.
TEST_F(MachineWaitsTest, TheSignalThreadDoesNotHoldTheMachinesTimeBack) {
  const pid_t child = ::fork();
  if (child == 0) {
    plat::InterruptCleanup::HandleSignals();
    const DWORD start = GetTickCount();
    const steady_clock::time_point wall = steady_clock::now();
    Sleep(kHour);
    ::_exit(GetTickCount() - start >= kHour && steady_clock::now() - wall < RealTimeOf(kHour) ? 0 : 1);
  }
  // An hour passing in real time outlasts the hang guard, which then ends the child.
  const int status = ::test::WaitForEnd(child, "a process sleeping an hour of machine time");
  ASSERT_TRUE(WIFEXITED(status)) << "the hour passed in real time: " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the machine's clock did not move by the hour";
}

}  // namespace
