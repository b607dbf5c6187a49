#pragma once

#include <cstdint>

#include "model/MCountedRef.h"
#include "ol/OLCString.h"

class OLLazyLock;

// The process-wide list of open on-disk composite files: one entry per attached
// composite, each holding a counted reference to the implementation of its file, so
// that every composite attached to one file name shares one implementation. The list
// has one lock, which also guards every store, take, replace and remove-all of the
// implementations. At exit the entries left are released.
class OnDiskFileList {
 public:
  OnDiskFileList() = delete;

  static OLLazyLock& OnDiskCompositeLock();

  // The implementation of the first entry with this name, or a new one (which opens the
  // file) when there is none; a new entry for it is linked in after the found one or at
  // the end. Takes the lock.
  static MCountedRef Attach(const OLCString& name, const int32_t& id);
  // Unlinks and releases the first entry with this name; true when another entry with
  // the name remains. Takes the lock.
  static bool Detach(const OLCString& name);
  // Whether an entry names the file. Takes the lock.
  static bool IsOpen(const OLCString& name);
};
