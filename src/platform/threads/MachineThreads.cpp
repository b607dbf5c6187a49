#include "platform/threads/MachineThreads.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <pthread.h>

#include "platform/system/KernelObject.h"

namespace plat {

namespace {

// How long the end of the process waits for running threads to come to a wait.
constexpr std::chrono::seconds kStopBound{5};

// Shared with the process's exit, so it is never destroyed.
struct StopState {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  bool stopping = false;
};

// Started by CreateThread; counted among the running threads while it does not wait.
thread_local bool startedByCreateThread = false;
thread_local bool counted = false;

StopState& State();

// A forked child holds the forking thread only: the others' counts stay behind.
void LockForFork() { State().mutex.lock(); }
void UnlockAfterFork() { State().mutex.unlock(); }
void RecountInChild() {
  State().running = counted ? 1 : 0;
  State().mutex.unlock();
}

StopState& State() {
  static StopState* state = [] {
    pthread_atfork(&LockForFork, &UnlockAfterFork, &RecountInChild);
    return new StopState;
  }();
  return *state;
}

// A stopped thread waits for the process to go.
[[noreturn]] void StayStopped(std::unique_lock<std::mutex>& lock) {
  StopState& state = State();
  for (;;) state.changed.wait(lock);
}

// One fewer thread runs; with the lock held.
void LeaveRunning(StopState& state) {
  --state.running;
  state.changed.notify_all();
}

void StopAtExit() { MachineThreads::StopAll(); }

}  // namespace

void MachineThreads::Starting() {
  StopState& state = State();
  {
    std::lock_guard lock(state.mutex);
    ++state.running;
  }
  static_cast<void>(std::atexit(&StopAtExit));  // without room the exit goes as before
}

void MachineThreads::Started() {
  startedByCreateThread = true;
  counted = true;
  StopState& state = State();
  std::unique_lock lock(state.mutex);
  if (!state.stopping) return;
  LeaveRunning(state);
  StayStopped(lock);
}

void MachineThreads::Ended() {
  counted = false;
  StopState& state = State();
  std::lock_guard lock(state.mutex);
  LeaveRunning(state);
}

void MachineThreads::NotStarted() {
  StopState& state = State();
  std::lock_guard lock(state.mutex);
  LeaveRunning(state);
}

bool MachineThreads::StartedByCreateThread() { return startedByCreateThread; }

MachineThreads::Waiting::Waiting() {
  if (!counted) return;
  StopState& state = State();
  std::unique_lock lock(state.mutex);
  LeaveRunning(state);
  if (state.stopping) StayStopped(lock);
}

// A thread stopped here holds nothing its wait took: the thread ending the process may
// wait for it next. What it was granted goes back without the stop's lock held: the
// object's state is under the lock of the machine's waits, and no thread holds one of
// the two while taking the other.
MachineThreads::Waiting::~Waiting() {
  if (!counted) return;
  StopState& state = State();
  std::unique_lock lock(state.mutex);
  if (state.stopping) {
    lock.unlock();
    if (granted_ != nullptr) granted_->GiveBackWait();
    lock.lock();
    StayStopped(lock);
  }
  ++state.running;
}

void MachineThreads::StopAll() {
  StopState& state = State();
  std::unique_lock lock(state.mutex);
  if (state.stopping) return;
  state.stopping = true;
  // A started thread that ends the process goes on with the exit, uncounted.
  if (counted) LeaveRunning(state);
  counted = false;
  static_cast<void>(state.changed.wait_for(lock, kStopBound, [&] { return state.running <= 0; }));
}

bool MachineThreads::Stopped() {
  StopState& state = State();
  std::lock_guard lock(state.mutex);
  return state.stopping;
}

}  // namespace plat
