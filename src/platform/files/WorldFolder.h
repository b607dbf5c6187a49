#pragma once
// The host folder that holds a world's files (its sandbox): a new `z410-world-XXXXXX` under
// the host's temporary folder, removed with everything in it when the object goes, or when
// a signal interrupts the run (InterruptCleanup). Its owner holds a lock on the folder while
// it lives, so that a run killed outright (SIGKILL, a crash) leaves a folder whose lock
// anyone can take: a later run removes those that carry a run's mark (RunFolder), and never
// a live run's folder nor one a user named like it.

#include <filesystem>
#include <string_view>

#include "platform/files/RunFolder.h"
#include "platform/system/InterruptCleanup.h"

namespace plat {

class WorldFolder {
 public:
  // Makes the folder under `base` (the host's temporary folder by default). Throws
  // std::runtime_error when it cannot be made.
  WorldFolder();
  explicit WorldFolder(const std::filesystem::path& base);
  ~WorldFolder();
  WorldFolder(const WorldFolder&) = delete;
  WorldFolder& operator=(const WorldFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The root of the world's files, a folder inside: what is made beside the root (the
  // files of a kept machine being loaded) is inside the world folder too.
  const std::filesystem::path& Root() const { return root_; }

  // Makes `folder` and its missing parents below the root, never the root itself, and
  // answers whether it made any: a thread still at work in a world whose folder an
  // interrupted run removed cannot make the folder again.
  bool MakeFolders(const std::filesystem::path& folder) const;

  // Removes the world folders and work folders (RunFolder) under `base` whose owner no
  // longer lives (their lock can be taken), that carry their own mark and bear the name a
  // run gives them, and answers how many went, with a word for each that stayed (renamed,
  // or holding at its top what the world did not make there: only the world's own entries
  // went from it). Folders of live runs, and anything else, stay.
  static RunFolder::Sweep RemoveThoseOfEndedRuns(const std::filesystem::path& base);
  static RunFolder::Sweep RemoveThoseOfEndedRuns();

  // Whether an entry at the top of a world folder is one a world makes there: the root, and
  // the folders made beside it (ROOT.PURPOSE-XXXXXX, a kept machine being loaded).
  [[nodiscard]] static bool IsOwnEntry(std::string_view name);

  // The host's temporary folder, where world folders are made by default.
  static std::filesystem::path DefaultBase();

 private:
  // Locked for as long as the folder is the world's.
  RunFolder held_;
  std::filesystem::path path_;
  std::filesystem::path root_;
  InterruptCleanup::Registration removal_;
};

}  // namespace plat
