// The handle table used from every thread at once: semaphores and threads are made,
// waited on, duplicated and closed, a named semaphore is opened by all, each thread takes
// a real handle to itself, and each closes handles its neighbour is still using. Handles must never be handed out twice,
// and a closed handle must fail cleanly wherever it is used.

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "Scenarios.h"
#include "platform/system/Handles.h"
#include "platform/system/LastError.h"
#include "platform/threads/Synchronization.h"
#include "platform/threads/Threads.h"

namespace stress {
namespace {

const char16_t* const kSharedName = u"StressSharedSemaphore";
constexpr LONG kMaximumCount = 1024;

DWORD ReturnParameter(LPVOID parameter) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter)); }

bool ThreadEndsWith(StressRun& run, DWORD code) {
  HANDLE thread = CreateThread(nullptr, 0, &ReturnParameter, reinterpret_cast<LPVOID>(uintptr_t{code}), 0, nullptr);
  if (!run.Check(thread != nullptr, "thread not started")) return false;
  DWORD exitCode = 0;
  const bool ok = WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0 && GetExitCodeThread(thread, &exitCode) &&
                  exitCode == code;
  CloseHandle(thread);
  return ok;
}

// Release and take once on the semaphore all threads share by name.
bool UsesSharedSemaphore() {
  HANDLE shared = CreateSemaphoreW(nullptr, 0, kMaximumCount, kSharedName);
  if (shared == nullptr) return false;
  const bool ok = ReleaseSemaphore(shared, 1, nullptr) && WaitForSingleObject(shared, INFINITE) == WAIT_OBJECT_0;
  return CloseHandle(shared) && ok;
}

// A real handle to the calling thread: not signalled while it runs.
bool OwnThreadHandleWorks() {
  HANDLE self = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return false;
  }
  const bool running = WaitForSingleObject(self, 0) == WAIT_TIMEOUT;
  return CloseHandle(self) && running;
}

}  // namespace

void HandleStress(StressRun& run) {
  // The semaphore each thread last made, for its neighbour to close.
  std::vector<std::atomic<HANDLE>> offered(static_cast<size_t>(run.Threads()));
  std::vector<std::vector<uintptr_t>> made(static_cast<size_t>(run.Threads()));
  HANDLE keeper = CreateSemaphoreW(nullptr, 0, kMaximumCount, kSharedName);
  run.OnAllThreads([&](int thread) {
    auto& mine = made[static_cast<size_t>(thread)];
    for (int round = 0; round < run.Iterations(); ++round) {
      HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 2, nullptr);
      if (!run.Check(semaphore != nullptr, "semaphore not made")) continue;
      mine.push_back(reinterpret_cast<uintptr_t>(semaphore));
      HANDLE copy = nullptr;
      run.Check(DuplicateHandle(GetCurrentProcess(), semaphore, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS) != FALSE,
                "handle not duplicated");
      mine.push_back(reinterpret_cast<uintptr_t>(copy));
      run.Check(WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0, "fresh semaphore not signalled");
      run.Check(ReleaseSemaphore(copy, 1, nullptr) != FALSE, "semaphore not released through its copy");
      run.Check(CloseHandle(copy) != FALSE, "copy not closed");
      run.Check(!CloseHandle(copy) && GetLastError() == ERROR_INVALID_HANDLE, "closed copy closed again");

      // Offer this semaphore; close the neighbour's while it may still be using it.
      HANDLE previous = offered[static_cast<size_t>(thread)].exchange(semaphore);
      if (previous != nullptr) CloseHandle(previous);
      auto& neighbour = offered[static_cast<size_t>((thread + 1) % run.Threads())];
      if (HANDLE taken = neighbour.exchange(nullptr)) run.Check(CloseHandle(taken) != FALSE, "offered handle not closed");
      const DWORD waited = WaitForSingleObject(semaphore, 0);
      run.Check(waited == WAIT_OBJECT_0 || waited == WAIT_TIMEOUT || waited == WAIT_FAILED,
                "waiting on a handle closed meanwhile answered oddly");

      run.Check(UsesSharedSemaphore(), "named semaphore not shared");
      run.Check(OwnThreadHandleWorks(), "a thread's handle to itself does not work");
      if (round % 8 == 0) run.Check(ThreadEndsWith(run, static_cast<DWORD>(thread * 1000 + round)), "thread exit code lost");
    }
  });
  for (auto& slot : offered) {
    if (HANDLE left = slot.exchange(nullptr)) CloseHandle(left);
  }
  CloseHandle(keeper);
  std::vector<uintptr_t> all;
  for (const auto& handles : made) all.insert(all.end(), handles.begin(), handles.end());
  std::sort(all.begin(), all.end());
  run.Check(std::adjacent_find(all.begin(), all.end()) == all.end(), "one handle value was handed out twice");
}

}  // namespace stress
