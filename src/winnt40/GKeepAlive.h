#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

// Keeps this module loaded while it is in use: a worker thread that holds an extra
// reference on the module and ticks every interval. It ends, dropping the reference, at a
// tick that finds no activity since the last tick and no open document, or when the
// thread that started it has ended. Every field is shared with the entry points under a
// binary semaphore used as a mutex; a failed wait on it changes nothing.
class GKeepAlive {
 public:
  static constexpr DWORD kDefaultInterval = 500;
  static constexpr DWORD kModulePathLength = 260;

  // An interval of 0 means the default.
  explicit GKeepAlive(DWORD intervalMs = kDefaultInterval);
  GKeepAlive(const GKeepAlive&) = delete;
  GKeepAlive& operator=(const GKeepAlive&) = delete;
  // Closes the semaphore; a worker still running keeps its own reference on the module
  // and must have ended before the block goes.
  ~GKeepAlive();

  // Records the module's path and starts the worker; false when one already runs or the
  // path or the worker cannot be had.
  bool Start(HMODULE module);
  // Every entry point calls this: the worker lives at least one further full tick.
  bool MarkActivity();
  // Records whether a printer device context is open; opening one while no worker runs
  // starts a worker (on the module recorded by the last Start), whose starter thread is
  // the caller.
  bool SetDocumentOpen(bool open);
  // True while a worker runs.
  bool IsRunning();

 private:
  class Hold;

  // With the semaphore held.
  bool StartThread();
  static DWORD KeepAliveThread(LPVOID block);
  // Clears the worker's fields (under `hold` when it is held), lets the semaphore go,
  // then drops the module reference and ends the thread.
  [[noreturn]] void EndWorker(Hold& hold);

  char modulePath_[kModulePathLength + 1] = {};
  HMODULE extraReference_ = nullptr;
  HANDLE semaphore_ = nullptr;
  int32_t activity_ = 0;
  bool documentOpen_ = false;
  HANDLE starter_ = nullptr;
  DWORD workerId_ = 0;
  DWORD interval_;
};
