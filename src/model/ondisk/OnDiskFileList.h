#pragma once

#include <cstdint>
#include <memory>

#include "model/core/MCountedRef.h"
#include "ol/OLLazyLock.h"
#include "ol/disk/OLFileSeal.h"
#include "ol/strings/OLCString.h"

// The process-wide list of open on-disk composite files: one entry per live
// implementation, naming its file and holding one counted reference to it, so that every
// composite, copy, proxy and iterator on one file name works through the one
// implementation of that file for as long as any of them holds it. Each of them lets go
// through Release, which deletes the implementation (writing the file's index and
// closing the file) when only the list's own reference is left.
//
// The list has one recursive lock, which also serialises every operation on the
// implementations: every reference count of an implementation changes under it, so the
// decision that a holder was the last one cannot race with a new Attach. At exit the
// entries left are released.
class OnDiskFileList {
 public:
  OnDiskFileList() = delete;

  static OLLazyLock& OnDiskCompositeLock();

  // Holds OnDiskCompositeLock for its scope.
  class ScopedLock {
   public:
    ScopedLock() : holder_(OnDiskCompositeLock()) {}

   private:
    OLLazyLock::Holder holder_;
  };

  // A counted reference to the live implementation of the named file, or to a new one
  // (which opens the file, checking it against the seal when that is set) when the file
  // has none. Takes the lock.
  static MCountedRef Attach(const OLCString& name, const int32_t& id, const std::shared_ptr<OLFileSeal>& seal);
  // What giving up a reference did to the file.
  enum class Released { kStillOpen, kClosed, kCloseFailed };
  // Gives up the reference (leaving it empty); the implementation goes when only the
  // list still holds it, after closing its file: kCloseFailed when the file's index could
  // not be written or the file not closed. Takes the lock.
  static Released Release(MCountedRef& imp);
  // Whether a holder still has the named file open. Takes the lock.
  static bool IsOpen(const OLCString& name);
};
