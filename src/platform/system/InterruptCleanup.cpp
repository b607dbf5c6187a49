#include "platform/system/InterruptCleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/threads/MachineWaits.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// Every signal whose default action ends the process, but SIGPIPE (below): the run cleans up
// whichever of them ends it. A signal the kernel sends to the thread that caused it (SIGXFSZ
// on a write past the file size limit) stays blocked there and never reaches the handling
// thread: the write fails with EFBIG instead, and the run reports that and cleans up as
// after any failure. Sent from outside, each is the process's and is taken here.
constexpr int kHandledSignals[] = {SIGALRM, SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGPROF,
                                   SIGVTALRM, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2};
// Ignored while the program runs: a write into a pipe or FIFO whose reader has gone fails
// with EPIPE, which the writer reports, instead of ending the process where it stands.
constexpr int kIgnoredSignal = SIGPIPE;

bool IsIgnored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Whether HandleSignals ran, and whether it found SIGPIPE ignored, which it ignores itself
// from then on: a program it starts gets SIGPIPE as this one found it. The handled signals
// keep their disposition (they are only blocked and waited for), so it is read when needed.
std::atomic<bool> signalsHandled{false};
std::atomic<bool> pipeSignalIgnoredAtStart{false};

// Made once and never destroyed: the handling thread may use it while the process's exit
// destroys everything else.
struct Cleanups {
  std::mutex mutex;
  // Done first: what must not be lost if the process ends before the removals are done.
  std::map<uint64_t, std::function<void()>> actions;
  std::map<uint64_t, InterruptCleanup::Removal> removals;
  uint64_t nextId = 1;
  // Steps that must be done whole hold it shared; the cleanup holds it alone.
  std::shared_mutex steps;
  std::atomic<bool> interrupted{false};
  // Registrations waiting for the mutex outside a deferral: one that finds the cleanup
  // under way removes its path itself, and the cleanup waits for that before it ends.
  std::atomic<int> registering{0};
};

Cleanups& TheCleanups() {
  static Cleanups* cleanups = new Cleanups;
  return *cleanups;
}

// How many deferrals the thread holds: a nested one holds nothing more, so that a step
// inside a step cannot wait for a cleanup that waits for the outer step.
thread_local int deferralsHeld = 0;

sigset_t AllHandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kHandledSignals) sigaddset(&set, signal);
  return set;
}

// The handled signals that are ignored (`ignored`), or those that are not. What the
// program's starter had ignored (nohup, trap '' INT, a background command of a script)
// stays ignored; only the others are the program's to take.
sigset_t HandledSignalsFound(bool ignored) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kHandledSignals) {
    if (IsIgnored(signal) == ignored) sigaddset(&set, signal);
  }
  return set;
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// Ends the process by the signal with its default action: the status its parent sees is
// the signal's.
[[noreturn]] void EndBy(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  (void)sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  (void)pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  (void)raise(signal);
  _exit(128 + signal);
}

// Points standard output and error at nothing: what the run's threads write once the
// cleanup began tells of the failures the cleanup makes them meet (a world folder gone, a
// file removed under them), not of the run, and would read as the run's own failure.
// A signal may come before main has held the standard descriptors the caller closed, so the
// null device may be opened as one of them: it is then kept.
void SilenceTheRun() {
  const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nothing < 0) return;
  (void)::dup2(nothing, STDOUT_FILENO);
  (void)::dup2(nothing, STDERR_FILENO);
  if (nothing > STDERR_FILENO) (void)::close(nothing);
}

// Removes what the registration names, by its extent.
void Remove(const InterruptCleanup::Removal& removal) {
  if (removal.extent == InterruptCleanup::Extent::WhenEmpty) {
    (void)::rmdir(removal.path.c_str());
    return;
  }
  InterruptCleanup::RemovePath(removal.path, removal.last);
}

void CleanUpAfter(int signal) {
  Cleanups& cleanups = TheCleanups();
  cleanups.interrupted = true;
  SilenceTheRun();
  std::unique_lock steps(cleanups.steps);
  // Held to the end: an owner that ends its registration now waits for the process's end,
  // so that nothing it completes afterwards is half undone.
  std::lock_guard lock(cleanups.mutex);
  for (auto action = cleanups.actions.rbegin(); action != cleanups.actions.rend(); ++action) action->second();
  for (auto removal = cleanups.removals.rbegin(); removal != cleanups.removals.rend(); ++removal) {
    Remove(removal->second);
  }
  while (cleanups.registering > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EndBy(signal);
}

// The folder's entries but `kept`, listed whole: the folder's descriptor is closed again
// before any of them is removed.
std::vector<fs::path> EntriesBut(const fs::path& folder, const std::string& kept, std::error_code& error) {
  std::vector<fs::path> entries;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename() != kept) entries.push_back(entry->path());
  }
  return entries;
}

// Removes the path with everything in it, holding one descriptor at most at any time (a
// library removal holds one for each level it is in), so that a run short of descriptors
// still removes its deep folders. False when something could not be removed.
bool RemoveTree(const fs::path& path) {
  std::error_code error;
  if (fs::is_directory(fs::symlink_status(path, error))) {
    for (const fs::path& entry : EntriesBut(path, {}, error)) static_cast<void>(RemoveTree(entry));
  }
  return fs::remove(path, error) || !fs::exists(fs::symlink_status(path, error));
}

// Removes what the folder holds, with everything in it, but its entry `kept`.
void RemoveAllBut(const fs::path& folder, const std::string& kept) {
  std::error_code error;
  for (const fs::path& entry : EntriesBut(folder, kept, error)) static_cast<void>(RemoveTree(entry));
}

void HandleSignalsOnThisThread(sigset_t set) {
  int signal = 0;
  {
    // Only a signal from outside ends this wait: the machine's waits skip their time
    // while the rest of the run waits on them.
    const MachineWaits::OutsideTheMachine outside;
    while (sigwait(&set, &signal) != 0) {
    }
  }
  CleanUpAfter(signal);
}

}  // namespace

InterruptCleanup::Registration::Registration(Registration&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

InterruptCleanup::Registration& InterruptCleanup::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

InterruptCleanup::Registration::~Registration() { Release(); }

void InterruptCleanup::Registration::Release() {
  if (id_ == 0) return;
  Cleanups& cleanups = TheCleanups();
  std::lock_guard lock(cleanups.mutex);
  cleanups.actions.erase(id_);
  cleanups.removals.erase(std::exchange(id_, 0));
}

void InterruptCleanup::HandleSignals() {
  static std::once_flag started;
  std::call_once(started, [] {
    // Blocked before anything else: one that comes from here on waits, pending, for the
    // handling thread's sigwait. Then those found ignored are let go again: unblocked, an
    // ignored signal is dropped as before.
    const sigset_t all = AllHandledSignals();
    (void)pthread_sigmask(SIG_BLOCK, &all, nullptr);
    const sigset_t ignored = HandledSignalsFound(true);
    (void)pthread_sigmask(SIG_UNBLOCK, &ignored, nullptr);
    const sigset_t taken = HandledSignalsFound(false);
    pipeSignalIgnoredAtStart = IsIgnored(kIgnoredSignal);
    (void)signal(kIgnoredSignal, SIG_IGN);
    signalsHandled = true;
    // A thread that returns from main or exits while the cleanup removes the run's paths
    // stops here; without room the exit goes as before.
    (void)std::atexit(&LetTheCleanupEndTheProcess);
    if (!sigisemptyset(&taken)) std::thread(HandleSignalsOnThisThread, taken).detach();
  });
}

InterruptCleanup::Registration InterruptCleanup::RemoveOnInterrupt(fs::path path, std::string last) {
  return Register({std::move(path), std::move(last), Extent::Whole});
}

InterruptCleanup::Registration InterruptCleanup::Register(Removal removal) {
  Cleanups& cleanups = TheCleanups();
  if (deferralsHeld > 0) {
    // A cleanup cannot hold the mutex while this thread holds a deferral: it waits for the
    // deferral first.
    std::lock_guard lock(cleanups.mutex);
    const uint64_t id = cleanups.nextId++;
    cleanups.removals.emplace(id, std::move(removal));
    return Registration(id);
  }
  ++cleanups.registering;
  return RegisterCounted(std::move(removal));
}

InterruptCleanup::Registration InterruptCleanup::RemoveOnInterruptAsMade(const std::function<fs::path()>& make,
                                                                        std::string last) {
  return RegisterAsMade(make, {{}, std::move(last), Extent::Whole});
}

InterruptCleanup::Registration InterruptCleanup::RemoveEmptyFolderOnInterruptAsMade(
    const std::function<fs::path()>& make) {
  return RegisterAsMade(make, {{}, {}, Extent::WhenEmpty});
}

InterruptCleanup::Registration InterruptCleanup::RegisterAsMade(const std::function<fs::path()>& make,
                                                               Removal removal) {
  Cleanups& cleanups = TheCleanups();
  if (deferralsHeld > 0) {
    removal.path = make();
    return removal.path.empty() ? Registration() : Register(std::move(removal));
  }
  // Counted before the making: a cleanup that has not yet begun waits for it at its end,
  // and one that has begun is seen here, before anything is made.
  ++cleanups.registering;
  if (cleanups.interrupted) {
    --cleanups.registering;
    WaitForTheEnd();
  }
  fs::path made;
  try {
    made = make();
  } catch (...) {
    --cleanups.registering;
    throw;
  }
  if (made.empty()) {
    --cleanups.registering;
    return Registration();
  }
  removal.path = std::move(made);
  return RegisterCounted(std::move(removal));
}

InterruptCleanup::Registration InterruptCleanup::RegisterCounted(Removal removal) {
  // A cleanup that began holds the mutex to the process's end, and has taken the list it
  // removes: a path made meanwhile would stay, so this thread removes it itself, and the
  // cleanup waits for that (the count) before it ends the process.
  Cleanups& cleanups = TheCleanups();
  std::unique_lock lock(cleanups.mutex, std::defer_lock);
  while (!lock.try_lock()) {
    if (cleanups.interrupted) {
      Remove(removal);
      --cleanups.registering;
      WaitForTheEnd();
    }
    std::this_thread::yield();
  }
  --cleanups.registering;
  const uint64_t id = cleanups.nextId++;
  cleanups.removals.emplace(id, std::move(removal));
  return Registration(id);
}

InterruptCleanup::Registration InterruptCleanup::OnInterrupt(std::function<void()> action) {
  Cleanups& cleanups = TheCleanups();
  std::lock_guard lock(cleanups.mutex);
  const uint64_t id = cleanups.nextId++;
  cleanups.actions.emplace(id, std::move(action));
  return Registration(id);
}

InterruptCleanup::Deferral::Deferral() {
  if (deferralsHeld++ > 0) return;
  Cleanups& cleanups = TheCleanups();
  if (cleanups.interrupted) WaitForTheEnd();
  lock_ = std::shared_lock(cleanups.steps);
}

InterruptCleanup::Deferral::~Deferral() { --deferralsHeld; }

InterruptCleanup::Deferral InterruptCleanup::Defer() { return Deferral(); }

void InterruptCleanup::LetTheCleanupEndTheProcess() {
  if (TheCleanups().interrupted && deferralsHeld == 0) WaitForTheEnd();
}

void InterruptCleanup::StartProgramsWithTheSignalsFound(posix_spawnattr_t& attributes) {
  sigset_t none;
  sigemptyset(&none);
  sigset_t byDefault = HandledSignalsFound(false);
  if (signalsHandled ? !pipeSignalIgnoredAtStart.load() : !IsIgnored(kIgnoredSignal)) {
    sigaddset(&byDefault, kIgnoredSignal);
  }
  (void)posix_spawnattr_setsigmask(&attributes, &none);
  (void)posix_spawnattr_setsigdefault(&attributes, &byDefault);
  short flags = 0;
  (void)posix_spawnattr_getflags(&attributes, &flags);
  (void)posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
}

bool InterruptCleanup::RemovePath(const fs::path& path, const std::string& last) {
  std::error_code error;
  fs::path away = path;
  away += ".removing-" + std::to_string(::getpid());
  fs::rename(path, away, error);
  const fs::path removing = error ? path : away;
  if (!last.empty()) RemoveAllBut(removing, last);
  return RemoveTree(removing);
}

}  // namespace plat
