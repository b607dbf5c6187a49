#pragma once
// Who may put what into a state directory, checked before a run takes it: the machine's own
// files are made and read at their names there, so a directory another user may write into
// (or one another user owns, who may put anything there) could lead a run's writes through a
// link that user planted, into any file the run may write. As ssh refuses a key file that
// others may write, a run refuses such a directory with the remedy; a folder the run makes
// for itself is made so that no other user may write into it (HostsOwnFolder::kMode).
//
// Checked: the state directory itself (reached as the user named it, links followed), and
// the folders of its own that a run writes into when they stand in it (the file store
// `files`, the main job's `jobs` and `pictures`): each must be a folder (a symbolic link
// there is refused: it is no folder of the state's), owned by the run's user or by root,
// which neither its group nor others may write into. The machines set aside in `former-N`
// are left as they are: a run only makes a new one, and moves entries out of the one it made.

#include <filesystem>
#include <optional>
#include <string>

namespace plat {

class StateFolderGuard {
 public:
  // Why `directory` must not be taken by this run, as a sentence naming the folder and what
  // to do, or nothing (a directory that does not exist yet is made by the run, safe).
  [[nodiscard]] static std::optional<std::string> WhyNotTaken(const std::filesystem::path& directory);
};

}  // namespace plat
