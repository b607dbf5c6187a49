#pragma once
// A folder of the host's temporary folder (TMPDIR, else /tmp) that one piece of work keeps
// its own files in, under a name made unique when it is created: a program run on the
// host writes into it, and nothing of a user's is ever in the way or taken. It is made and
// removed, with everything in it, by this class alone, or by a run interrupted by a signal
// while it exists.

#include <filesystem>
#include <string>

#include "platform/system/InterruptCleanup.h"

namespace plat {

class HostWorkFolder {
 public:
  // Makes the folder; `purpose` starts its name ("z410-pictures-" gives
  // "z410-pictures-XXXXXX"). Path() is empty when it could not be made, and Error() says why.
  explicit HostWorkFolder(const std::string& purpose);
  // Removes the folder and everything in it.
  ~HostWorkFolder();
  HostWorkFolder(const HostWorkFolder&) = delete;
  HostWorkFolder& operator=(const HostWorkFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The errno value of a folder that could not be made; 0 when it was.
  int Error() const { return error_; }

 private:
  std::filesystem::path path_;
  InterruptCleanup::Registration removedOnInterrupt_;
  int error_ = 0;
};

}  // namespace plat
