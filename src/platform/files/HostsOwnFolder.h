#pragma once
// A folder whose files are the host's own while it is held: the main job's jobs and pictures
// in the state folder. An output written there is the host's own (HostOutputFile::Owner::Host)
// whoever opens it (the print module, the picture writer): made anew at its name, never
// reached through a link or written into, never writable by others. A folder of the host's own
// that a run makes is made without the write permission of its group and of others. Held
// folders are the process's; they may be asked about from any thread.

#include <sys/types.h>

#include <filesystem>

namespace plat {

class HostsOwnFolder {
 public:
  // The mode a folder of the host's own is made with (the user's mask may take more away).
  static constexpr mode_t kMode = 0755;

  explicit HostsOwnFolder(const std::filesystem::path& folder);
  // Gives the folder back to its ordinary rules.
  ~HostsOwnFolder();
  HostsOwnFolder(const HostsOwnFolder&) = delete;
  HostsOwnFolder& operator=(const HostsOwnFolder&) = delete;

  // Whether `folder` (its path made absolute, links not followed) is one held now.
  [[nodiscard]] static bool IsOne(const std::filesystem::path& folder);
  // Whether `file` lies directly in a folder held now.
  [[nodiscard]] static bool Holds(const std::filesystem::path& file);

 private:
  std::filesystem::path folder_;
};

}  // namespace plat
