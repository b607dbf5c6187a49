/*
 * Runs a worker thread that holds a module reference and decides at each tick whether to go on.
 * The entry points and the worker share the fields through Hold, and StartThread relies on its
 * caller holding the semaphore. The worker waits out its interval without the semaphore, so
 * callers are not held up by it. EndWorker is the thread's only way out and does not return.
 */
#include "winnt40/GKeepAlive.h"

#include "platform/modules/Modules.h"
#include "platform/system/Handles.h"
#include "platform/threads/Synchronization.h"
#include "platform/threads/Threads.h"

namespace {

constexpr SIZE_T kWorkerStack = 4096;

}  // namespace

// Takes the block's semaphore for a scope; Held() is false when the wait failed, and
// then nothing is released.
class GKeepAlive::Hold {
 public:
  explicit Hold(HANDLE semaphore)
      : semaphore_(semaphore), held_(WaitForSingleObject(semaphore, INFINITE) == WAIT_OBJECT_0) {}
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() { Release(); }
  bool Held() const { return held_; }
  void Release() {
    if (held_) ReleaseSemaphore(semaphore_, 1, nullptr);
    // Makes a second call harmless, so the destructor does not release again after an early
    // Release.
    held_ = false;
  }

 private:
  HANDLE semaphore_;
  bool held_;
};

// The semaphore starts free, with a count of 1. If it cannot be created, the waits fail and the
// public methods answer false.
GKeepAlive::GKeepAlive(DWORD intervalMs)
    : semaphore_(CreateSemaphoreW(nullptr, 1, 1, nullptr)), interval_(intervalMs == 0 ? kDefaultInterval : intervalMs) {}

GKeepAlive::~GKeepAlive() {
  if (semaphore_ != nullptr) CloseHandle(semaphore_);
}

bool GKeepAlive::Start(HMODULE module) {
  Hold hold(semaphore_);
  if (!hold.Held() || workerId_ != 0) return false;
  char path[kModulePathLength + 1] = {};
  const DWORD length = GetModuleFileNameA(module, path, kModulePathLength);
  // A length of 260 means the path may have been cut, so 259 characters is the longest accepted.
  if (length == 0 || length >= kModulePathLength) return false;
  for (DWORD i = 0; i <= length; ++i) modulePath_[i] = path[i];
  return StartThread();
}

bool GKeepAlive::MarkActivity() {
  Hold hold(semaphore_);
  if (!hold.Held()) return false;
  // Set, not added up: many calls within one interval count as one.
  activity_ = 1;
  return true;
}

bool GKeepAlive::SetDocumentOpen(bool open) {
  Hold hold(semaphore_);
  if (!hold.Held()) return false;
  documentOpen_ = open;
  if (open && workerId_ == 0) return StartThread();
  return true;
}

bool GKeepAlive::IsRunning() {
  Hold hold(semaphore_);
  return hold.Held() && workerId_ != 0;
}

bool GKeepAlive::StartThread() {
  if (workerId_ != 0 || modulePath_[0] == '\0') return false;
  // The reference is taken before the thread exists, so the module cannot be unloaded under the
  // new worker; it is given back if the thread cannot be created.
  extraReference_ = LoadLibraryA(modulePath_);
  if (extraReference_ == nullptr) return false;
  HANDLE starter = nullptr;
  // GetCurrentThread returns a pseudo handle that would mean the worker itself when used there, so
  // a real handle is made. Without one the worker only sleeps between ticks.
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &starter, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    starter = nullptr;
  }
  if (starter_ != nullptr) CloseHandle(starter_);
  starter_ = starter;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, kWorkerStack, &GKeepAlive::KeepAliveThread, this, 0, &id);
  if (thread == nullptr) {
    FreeLibrary(extraReference_);
    extraReference_ = nullptr;
    return false;
  }
  // The worker's first step waits for the semaphore that the caller still holds, so it cannot
  // clear this field before it is set.
  workerId_ = id;
  CloseHandle(thread);
  return true;
}

DWORD GKeepAlive::KeepAliveThread(LPVOID block) {
  auto* self = static_cast<GKeepAlive*>(block);
  for (;;) {
    HANDLE starter;
    DWORD interval;
    {
      Hold hold(self->semaphore_);
      if (!hold.Held()) self->EndWorker(hold);
      // The copy stays valid during the wait below, because StartThread refuses to replace the
      // handle while workerId_ is set.
      starter = self->starter_;
      interval = self->interval_;
    }
    if (starter == nullptr) {
      Sleep(interval);
    } else if (WaitForSingleObject(starter, interval) != WAIT_TIMEOUT) {
      Hold hold(self->semaphore_);  // the starter thread has ended, or the wait failed
      self->EndWorker(hold);
    }
    Hold hold(self->semaphore_);
    if (!hold.Held()) self->EndWorker(hold);
    // The counter stops at 0: left to fall below it while a document is open, it would
    // read as activity after the document closed and keep the module loaded for ever.
    const int32_t activity = self->activity_;
    self->activity_ = activity > 0 ? activity - 1 : 0;
    // With activity at 1 a tick lowers it to 0 and goes on; the next tick finds 0 and, with no
    // document open, ends the worker.
    if (activity <= 0 && !self->documentOpen_) self->EndWorker(hold);
  }
}

void GKeepAlive::EndWorker(Hold& hold) {
  // The fields are copied and cleared before the release, since another thread may start a new
  // worker right after it and fill them again.
  const HMODULE reference = extraReference_;
  extraReference_ = nullptr;
  workerId_ = 0;
  const HANDLE starter = starter_;
  starter_ = nullptr;
  // Released by hand because the thread ends inside FreeLibraryAndExitThread and the destructor of
  // Hold does not run.
  hold.Release();
  if (starter != nullptr) CloseHandle(starter);
  // Freeing and exiting must be one system call: once the last reference is gone, there may be no
  // module code left to return to.
  FreeLibraryAndExitThread(reference, 0);
}
