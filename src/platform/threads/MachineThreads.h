#pragma once
// The threads CreateThread started, and how the end of the process stops them.

namespace plat {

class KernelObject;

// When the process ends, the system stops its other threads before anything of the
// process is taken down, so no thread runs in a module while the module goes. The
// threads CreateThread started are stopped the same way: at the process's exit each one
// that waits or sleeps stays stopped where its wait ends, and one that runs is let run
// to its next wait or to its end (for a bounded time: a thread that never waits is left
// running). The stop is registered with the process's exit at every thread start, so it
// runs before the exit destroys anything made before the newest thread started: the
// modules' own objects, their code, the simulated machine. The main thread's end, which
// the exit makes before it runs any handler, stops them first too (ThreadObject).
class MachineThreads {
 public:
  // CreateThread, before the thread starts: counts it as running and registers the stop.
  static void Starting();
  // The started thread's first step: a thread started while the process ends stops here.
  static void Started();
  // The started thread's last step.
  static void Ended();
  // CreateThread, when the thread it counted could not be started.
  static void NotStarted();
  // Whether the calling thread was started by CreateThread.
  static bool StartedByCreateThread();

  // Marks the calling thread as waiting for the scope (a wait or a sleep of the platform);
  // at its end a thread stops for good when the process ends meanwhile, giving back what
  // its wait was granted. Threads that CreateThread did not start pass unmarked.
  class Waiting {
   public:
    Waiting();
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // The wait was satisfied by the object.
    void Granted(KernelObject& object) { granted_ = &object; }

   private:
    KernelObject* granted_ = nullptr;
  };

  // Stops every started thread but the caller, as the process's exit does.
  static void StopAll();
  // True once the threads were stopped: the process ends.
  static bool Stopped();
};

}  // namespace plat
