// Timed waits and sleeps on every thread at once, with machine threads that end them:
// while all threads wait the machine's time skips to the earliest deadline, so a skip must
// never pass a wait that another thread ends sooner, and the machine's tick count never
// goes back.

#include "Scenarios.h"
#include "platform/system/Handles.h"
#include "platform/system/Time.h"
#include "platform/threads/Synchronization.h"
#include "platform/threads/Threads.h"

namespace stress {
namespace {

constexpr DWORD kHour = 3'600'000;
constexpr DWORD kShortTimeout = 2;

struct Release {
  HANDLE semaphore;
  DWORD afterMs;
};

DWORD ReleaseAfterASleep(LPVOID parameter) {
  const auto* release = static_cast<const Release*>(parameter);
  Sleep(release->afterMs);
  return ReleaseSemaphore(release->semaphore, 1, nullptr) ? 0 : 1;
}

}  // namespace

void WaitStress(StressRun& run) {
  run.OnAllThreads([&](int) {
    DWORD lastTicks = GetTickCount();
    const auto ticksGoOn = [&] {
      const DWORD now = GetTickCount();
      run.Check(static_cast<int32_t>(now - lastTicks) >= 0, "the tick count went back");
      lastTicks = now;
    };
    for (int round = 0; round < run.Iterations(); ++round) {
      HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
      if (!run.Check(semaphore != nullptr, "semaphore not made")) continue;
      Release release{semaphore, 1 + static_cast<DWORD>(round % 3)};
      if (round % 4 == 0) {
        const DWORD start = GetTickCount();
        run.Check(WaitForSingleObject(semaphore, kShortTimeout) == WAIT_TIMEOUT, "a wait nothing ends did not time out");
        run.Check(GetTickCount() - start >= kShortTimeout, "a wait timed out before its deadline");
      }
      const DWORD start = GetTickCount();
      HANDLE thread = CreateThread(nullptr, 0, &ReleaseAfterASleep, &release, 0, nullptr);
      if (run.Check(thread != nullptr, "thread not started")) {
        run.Check(WaitForSingleObject(semaphore, kHour) == WAIT_OBJECT_0, "a released wait was not ended by the release");
        const DWORD waited = GetTickCount() - start;
        run.Check(waited >= release.afterMs && waited < kHour, "a released wait ended at the wrong time");
        run.Check(WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0, "the releasing thread did not end");
        CloseHandle(thread);
      }
      ticksGoOn();
      Sleep(1);
      ticksGoOn();
      CloseHandle(semaphore);
    }
  });
}

}  // namespace stress
