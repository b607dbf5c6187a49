#include "platform/threads/MachineWaits.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace plat {

namespace {

using std::chrono::milliseconds;

// How often a timed wait looks again whether the rest of the process came to wait.
constexpr milliseconds kLookAgain{5};

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
constexpr bool kThreadSanitizer = false;
#endif

struct Waiter {
  std::optional<milliseconds> deadline;  // none: waits for ever
  const std::function<bool()>* ready;
};

// Shared with the process's exit and with forked children, so it is never destroyed.
struct WaitsState {
  std::mutex mutex;
  std::vector<Waiter*> waiters;
  std::atomic<int64_t> skippedMs{0};
  // Threads that wait outside the machine (OutsideTheMachine).
  std::atomic<size_t> outside{0};
  // Made anew in a forked child, where the parent's other waiters are gone.
  alignas(std::condition_variable) unsigned char changedStorage[sizeof(std::condition_variable)];

  WaitsState() { new (changedStorage) std::condition_variable; }
  std::condition_variable& Changed() { return *std::launder(reinterpret_cast<std::condition_variable*>(changedStorage)); }
};

WaitsState& Waits();

void LockWaitsForFork() { Waits().mutex.lock(); }
void UnlockWaitsAfterFork() { Waits().mutex.unlock(); }
// The child holds the forking thread only, which was not waiting.
void ForgetOtherWaitersInChild() {
  WaitsState& state = Waits();
  state.waiters.clear();
  state.outside = 0;
  new (state.changedStorage) std::condition_variable;
  state.mutex.unlock();
}

WaitsState& Waits() {
  static WaitsState* state = [] {
    pthread_atfork(&LockWaitsForFork, &UnlockWaitsAfterFork, &ForgetOtherWaitersInChild);
    return new WaitsState;
  }();
  return *state;
}

milliseconds MachineNow(const WaitsState& state) {
  const auto host = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return host + milliseconds(state.skippedMs.load());
}

// The threads of the process as the system counts them, less the thread sanitizer's own,
// which it starts with the process's second thread and which never ends a machine wait.
// SIZE_MAX when the count cannot be read.
size_t ProgramThreads() {
  const int file = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (file < 0) return SIZE_MAX;
  char line[1024];
  const ssize_t length = read(file, line, sizeof line - 1);
  close(file);
  if (length <= 0) return SIZE_MAX;
  line[length] = '\0';
  // The fields after the program's name (which may hold anything) from the state on; the
  // thread count is the 18th of them.
  const char* field = std::strrchr(line, ')');
  for (int skipped = 0; field != nullptr && skipped < 18; ++skipped) field = std::strchr(field + 1, ' ');
  if (field == nullptr) return SIZE_MAX;
  const size_t threads = std::strtoul(field + 1, nullptr, 10);
  if (threads == 0) return SIZE_MAX;
  return kThreadSanitizer && threads > 1 ? threads - 1 : threads;
}

// With the lock held: when every thread of the program waits here and none of them can
// go on, the machine's time skips to the earliest deadline. True when it did.
bool SkipWhileQuiet(WaitsState& state, milliseconds now) {
  std::optional<milliseconds> earliest;
  for (const Waiter* waiter : state.waiters) {
    if ((*waiter->ready)()) return false;
    if (!waiter->deadline) continue;
    if (*waiter->deadline <= now) return false;  // its thread is about to time out
    earliest = std::min(earliest.value_or(*waiter->deadline), *waiter->deadline);
  }
  if (!earliest || ProgramThreads() > state.waiters.size() + state.outside) return false;
  state.skippedMs += (*earliest - now).count();
  state.Changed().notify_all();
  return true;
}

}  // namespace

MachineWaits::OutsideTheMachine::OutsideTheMachine() { ++Waits().outside; }

MachineWaits::OutsideTheMachine::~OutsideTheMachine() { --Waits().outside; }

std::mutex& MachineWaits::Lock() { return Waits().mutex; }

bool MachineWaits::WaitForReady(std::unique_lock<std::mutex>& lock, DWORD timeoutMs, std::function<bool()> ready) {
  WaitsState& state = Waits();
  Waiter waiter{std::nullopt, &ready};
  if (timeoutMs != INFINITE) waiter.deadline = MachineNow(state) + milliseconds(timeoutMs);
  state.waiters.push_back(&waiter);
  bool isReady = false;
  for (;;) {
    isReady = ready();
    if (isReady) break;
    const milliseconds now = MachineNow(state);
    if (waiter.deadline && now >= *waiter.deadline) break;
    if (SkipWhileQuiet(state, now)) continue;
    // A timed waiter looks again now and then: a thread that ended or came to wait
    // elsewhere tells nobody. One waiting for ever leaves that to the timed ones.
    if (waiter.deadline) {
      state.Changed().wait_for(lock, std::min(*waiter.deadline - now, kLookAgain));
    } else {
      state.Changed().wait(lock);
    }
  }
  std::erase(state.waiters, &waiter);
  return isReady;
}

void MachineWaits::Sleep(DWORD timeoutMs) {
  if (timeoutMs == 0) {
    std::this_thread::yield();
    return;
  }
  std::unique_lock lock(Lock());
  static_cast<void>(WaitUntil(lock, timeoutMs, [] { return false; }));
}

void MachineWaits::Changed() { Waits().Changed().notify_all(); }

std::chrono::milliseconds MachineWaits::Skipped() { return milliseconds(Waits().skippedMs.load()); }

}  // namespace plat
