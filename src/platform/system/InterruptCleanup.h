#pragma once
// What a run leaves when a signal interrupts it (any whose default action ends the process:
// SIGTERM, SIGINT from Ctrl-C, SIGQUIT from Ctrl-\, SIGHUP from a closed terminal, SIGALRM,
// SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ): nothing but what it completed. A host program asks for the handling
// first thing in main; from then on a thread of its own waits for those signals. When one
// comes, that thread waits for the steps in progress that must be done whole (Deferral),
// then does every cleanup registered at that moment: the actions first (putting back what
// the run moved, ending a program it started), then the removals of the host paths the run
// made, each newest first; and ends the process by the same signal with its default
// action, so that whoever started it sees the signal's status. Once the cleanup has begun, a
// thread of the run that would end the process first (a return from main, an exit, a fatal
// error's end) waits for it instead, so that a removal the cleanup began is done whole
// before the process ends. From the cleanup's start,
// what the run writes to standard output and error goes nowhere: a failure the cleanup
// makes a thread meet is no failure of the run. SIGPIPE is ignored from the start: a write
// into a pipe or FIFO whose reader has gone fails with EPIPE, and the run reports that
// failure and cleans up as after any other, rather than ending where it stands and leaving
// its world folder behind.
//
// The cleanups run on that thread while the run's other threads go on: a cleanup takes no
// lock those threads may hold, and a path is removed by renaming it away first, so that a
// thread still writing into it cannot make it again. A registration ended by its owner
// (the run completed the file, or gave it up) is no longer done; one that is ended while a
// cleanup runs waits for the process's end.

#include <spawn.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <shared_mutex>
#include <string>

namespace plat {

class InterruptCleanup {
 public:
  // A cleanup registered for an interruption; the destruction (or Release) ends it.
  class [[nodiscard]] Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();
    // Ends the registration now.
    void Release();

   private:
    friend class InterruptCleanup;
    explicit Registration(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
  };

  // Holds an interruption's cleanup off while alive. A thread may nest them: only the
  // outermost holds anything.
  class [[nodiscard]] Deferral {
   public:
    Deferral(const Deferral&) = delete;
    Deferral& operator=(const Deferral&) = delete;
    ~Deferral();

   private:
    friend class InterruptCleanup;
    Deferral();
    std::shared_lock<std::shared_mutex> lock_;
  };

  // Blocks those signals in the calling thread, and so in every thread it starts
  // later, ignores SIGPIPE, and starts the thread that handles them: a signal that comes
  // meanwhile waits for that thread. A signal the program found ignored (nohup, trap '' INT,
  // a background command of a script) is left ignored, as every program a shell starts
  // leaves it. Call it first thing in main, before anything else and before any other
  // thread starts; later calls do nothing. A program that never calls it ends by a signal
  // as before, and its registrations are never done.
  static void HandleSignals();

  // How much of a path an interruption removes: the path with everything in it, or a folder
  // only while it is empty (one the run made to put outputs into, where a user may have put
  // files of their own meanwhile).
  enum class Extent { Whole, WhenEmpty };

  // A path to remove on an interruption, and the entry of it to remove last.
  struct Removal {
    std::filesystem::path path;
    std::string last;
    Extent extent = Extent::Whole;
  };

  // Removes `path` (a file, or a folder with everything in it) if the run is interrupted
  // while the registration lives. Register a path before making it (a path that does not
  // exist is no harm), or at once after making it: a registration that comes when an
  // interruption's cleanup has begun removes the path itself (the cleanup waits for that
  // removal before it ends the process) and waits for the process's end. A path made but
  // not yet registered is left behind if the process ends between the two, so a path made
  // under a Deferral is registered under the same one, and one made without is made
  // through RemoveOnInterruptAsMade.
  // A folder whose entry `last` marks it as the run's (RunFolder) keeps that entry until
  // everything else in it went, so that a removal cut short leaves a folder still marked.
  static Registration RemoveOnInterrupt(std::filesystem::path path, std::string last = {});

  // Makes a path by `make` (which answers the path it made, or an empty one when it made
  // nothing) and registers its removal, with no moment between the two that an
  // interruption could find: a cleanup that begins meanwhile waits for the making and the
  // registration, which then removes the path itself. For paths made where no Deferral may
  // be held (under a lock that a deferred step may wait for). `make` must take no lock and
  // wait for no other thread: it makes the path with the host's own calls.
  static Registration RemoveOnInterruptAsMade(const std::function<std::filesystem::path()>& make,
                                             std::string last = {});

  // Makes a folder by `make`, as RemoveOnInterruptAsMade does, and registers its removal
  // where it is still empty when the run is interrupted: the folder of a run's outputs,
  // whose files (temporaries registered after it) go first.
  static Registration RemoveEmptyFolderOnInterruptAsMade(const std::function<std::filesystem::path()>& make);

  // Runs `action` if the run is interrupted while the registration lives. It runs on the
  // handling thread: it must not wait for the run's other threads or their locks, and must
  // not register or release a cleanup itself.
  static Registration OnInterrupt(std::function<void()> action);

  // Holds an interruption's cleanup off until the object goes: for a step that must be
  // done whole or not at all (a rename that completes a file, the moves of a kept machine,
  // a save). Keep it short. A thread that asks for one after an interruption's cleanup
  // began waits for the process's end.
  static Deferral Defer();

  // Sets a program start's attributes so that the program starts with none of the signals
  // blocked and each of them (SIGPIPE too) as this program found it: the default action,
  // or ignored when this program's starter had it ignored. Else it inherits the handling
  // thread's blocking, and a Ctrl-C would not end it.
  static void StartProgramsWithTheSignalsFound(posix_spawnattr_t& attributes);

  // For a thread about to end the process: while an interruption's cleanup is under way,
  // waits for the cleanup to end the process by its signal, so that no removal it began is
  // cut short; else returns at once. A thread that holds a Deferral returns at once too:
  // the cleanup waits for that thread's step, so it could never end. HandleSignals has
  // every exit of the process call it; an end that bypasses exit calls it first.
  static void LetTheCleanupEndTheProcess();

  // Removes a path as an interrupted run does: renamed beside itself first, then removed
  // with everything in it, a folder's entry `last` (when given) after all the others. Quiet:
  // a path that is not there, or cannot go, is left; answers whether nothing of it is left.
  static bool RemovePath(const std::filesystem::path& path, const std::string& last = {});

 private:
  static Registration Register(Removal removal);
  // Makes the removal's path by `make` and registers it, with no moment between the two.
  static Registration RegisterAsMade(const std::function<std::filesystem::path()>& make, Removal removal);
  // Registers a removal for a thread counted among those registering (Cleanups::registering).
  static Registration RegisterCounted(Removal removal);
};

}  // namespace plat
