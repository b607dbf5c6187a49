#pragma once
// A folder that a run makes in the host's temporary folder and holds while it works in it:
// a world's files (WorldFolder), a piece of work's (HostWorkFolder). It is made under a
// unique name of its kind, locked (flock on the folder's own descriptor) for as long as the
// object lives, and marked: a file inside names the folder by its device and inode, which
// no other folder has. A run killed outright (SIGKILL, a crash) leaves a folder whose lock
// anyone can take: a later run removes those that carry their own mark
// (RemoveThoseOfEndedRuns), and never a live run's, nor a folder a user named like one (it
// carries no mark), nor a copy of one (its mark names another folder). Its owner removes
// it; the object only holds the lock.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class RunFolder {
 public:
  // The kinds of folder, by the start of their names.
  static constexpr std::string_view kWorldKind = "z410-world-";
  static constexpr std::string_view kWorkKind = "z410-work-";
  // The mark's file inside the folder, and the most bytes a mark holds.
  static constexpr std::string_view kMarkName = ".z410-run-folder";
  static constexpr uint64_t kMarkLimit = 128;
  // What the folder's name holds in place of XXXXXX: as many letters or digits.
  static constexpr size_t kUniqueLetters = 6;
  [[nodiscard]] static constexpr bool IsUniqueLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }

  RunFolder() = default;
  // Makes `base`/`name`XXXXXX, where `name` starts with a kind, locks it and marks it.
  // Path() is empty when it could not be made, and Error() tells the errno value.
  RunFolder(const std::filesystem::path& base, std::string_view name);
  RunFolder(RunFolder&& other) noexcept;
  RunFolder& operator=(RunFolder&& other) noexcept;
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  // Gives the lock up; the folder stays.
  ~RunFolder();

  const std::filesystem::path& Path() const { return path_; }
  int Error() const { return error_; }
  // The locked descriptor: a program the run starts to work in the folder may inherit it,
  // so that the folder stays held while that program lives.
  int LockDescriptor() const { return lock_; }

  // Whether an entry at the top of a run's folder is one a run of its kind makes there:
  // `folder` is the folder's name, `entry` the entry's.
  using OwnEntry = std::function<bool(std::string_view folder, std::string_view entry)>;
  // What a sweep did: how many folders went, and a word for each folder of an ended run that
  // stayed whole or in part, naming it and why.
  struct Sweep {
    int removed = 0;
    std::vector<std::string> kept;
  };
  // Removes the folders of every kind under `base` whose holder no longer lives (their lock
  // can be taken), that carry their own mark, that belong to the run's user and bear the
  // exact name a run gives its folder (a kind, a purpose, six letters or digits; a removal's
  // ".removing-PID" after it), and answers how many went. Folders of live runs, those another
  // user's runs left (that user may change what they hold under the removal: only that
  // user's runs remove them), and anything else, stay. A marked folder of an ended run under
  // another name (renamed by its user) stays and is named; in one that holds entries at its
  // top that `isOwn` does not know as the run's (a user's file), those stay and are named,
  // and only the run's own entries and its mark go.
  static Sweep RemoveThoseOfEndedRuns(const std::filesystem::path& base, const OwnEntry& isOwn);

  // Removes a run's folder with everything in it, as an interrupted run does
  // (InterruptCleanup::RemovePath), its mark last: a removal cut short (SIGKILL) leaves a
  // folder still marked, which the next run's sweep removes; an interruption waits for it.
  // Answers whether it all went.
  static bool Remove(const std::filesystem::path& folder);

  // The mark of the folder with this device and inode: the whole content of its mark file.
  [[nodiscard]] static std::string MarkOf(uint64_t device, uint64_t inode);
  // Whether `bytes`, read from the mark file of the folder open on `folder`, are its mark.
  [[nodiscard]] static bool IsMarkOf(std::span<const uint8_t> bytes, int folder);

 private:
  std::filesystem::path path_;
  int lock_ = -1;
  int error_ = 0;
};

}  // namespace plat
