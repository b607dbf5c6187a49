#pragma once

#include <cstdint>

namespace pipeline {

// The process-wide lock that serialises page spooling: the filters hold it while they
// write a page and its fonts into spool files, a spooled page's iterator while it loads
// the job's fonts back. It may be taken again by the thread that holds it.
class PageSpoolLock {
 public:
  static void Acquire();
  static void Release();
  // Whether some thread holds it.
  static bool IsHeld();

  // Holds the lock for its lifetime.
  class Scope {
   public:
    Scope() { Acquire(); }
    ~Scope() { Release(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };
};

}  // namespace pipeline
