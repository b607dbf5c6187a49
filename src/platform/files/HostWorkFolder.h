#pragma once
// A folder of the host's temporary folder (TMPDIR, else /tmp) that one piece of work keeps
// its own files in, under a name made unique when it is created: a program run on the
// host writes into it, and nothing of a user's is ever in the way or taken. It is made and
// removed, with everything in it, by this class alone, or by a run interrupted by a signal
// while it exists; it is held as a RunFolder, so that the next run removes one that a run
// killed outright left.

#include <filesystem>
#include <string>

#include "platform/files/RunFolder.h"
#include "platform/system/InterruptCleanup.h"

namespace plat {

class HostWorkFolder {
 public:
  // Makes the folder; `purpose` follows the work folders' prefix in its name ("pictures-"
  // gives "z410-work-pictures-XXXXXX"). Path() is empty when it could not be made, and
  // Error() says why.
  explicit HostWorkFolder(const std::string& purpose);
  // Removes the folder and everything in it.
  ~HostWorkFolder();
  HostWorkFolder(const HostWorkFolder&) = delete;
  HostWorkFolder& operator=(const HostWorkFolder&) = delete;

  const std::filesystem::path& Path() const { return held_.Path(); }
  // The errno value of a folder that could not be made; 0 when it was.
  int Error() const { return error_; }
  // The folder's lock, for a program started to work in it to inherit: the folder then
  // stays held while that program lives, even past a run killed outright.
  int LockDescriptor() const { return held_.LockDescriptor(); }

 private:
  RunFolder held_;
  InterruptCleanup::Registration removedOnInterrupt_;
  int error_ = 0;
};

}  // namespace plat
