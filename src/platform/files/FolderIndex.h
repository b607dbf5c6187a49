#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace plat {

// The names host folders hold, by their case-folded form, so that finding a name without
// regard to case costs the same in a folder of ten entries and of a hundred thousand:
// a folder is read once, and every entry the file layer makes or removes afterwards is
// entered or taken out here as it happens. A folder changed behind the layer's back
// (another program, a test writing on the host) is noticed by its modification time and
// read again; a change made behind its back in the same clock tick as one of the layer's
// own may go unseen. Only the few folders used last are kept.
class FolderIndex {
 public:
  // The host spelling of an entry of `directory` named `name` without regard to case
  // (any one of them when several spellings exist); nothing when it holds none or cannot
  // be read.
  std::optional<std::string> Find(const std::filesystem::path& directory, std::u16string_view name);
  // The file layer made the entry `path` (a file or a folder).
  void Added(const std::filesystem::path& path);
  // The file layer removed the entry `path`; a folder removed is forgotten as well.
  void Removed(const std::filesystem::path& path);

 private:
  static constexpr size_t kMostFolders = 8;

  // What tells a folder changed: a folder made again has another inode, an entry made or
  // removed in it moves its modification time.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Stamp& other) const;
  };
  // A name already folded, to look host spellings up by.
  struct Folded {
    std::u16string_view name;
  };
  // Hashes and compares host spellings by their folded form, so that each entry keeps its
  // spelling once and nothing more: a folder of many files costs little beside the names.
  struct FoldedHash {
    using is_transparent = void;
    // Not noexcept, so that each entry keeps its hash rather than folding again.
    size_t operator()(const std::string& hostName) const;
    size_t operator()(Folded folded) const;
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const;
    bool operator()(Folded a, const std::string& b) const;
    bool operator()(const std::string& a, Folded b) const;
  };
  using Names = std::unordered_multiset<std::string, FoldedHash, FoldedEqual>;

  struct Folder {
    Stamp stamp;
    // Host spellings, found by their folded form.
    Names names;
    uint64_t lastUse = 0;
  };

  using Folders = std::unordered_map<std::string, Folder>;

  static std::optional<Stamp> StampOf(const std::string& directory);
  // The folder's entry, read again when it changed; null when it cannot be read.
  Folder* Current(const std::string& directory);
  [[nodiscard]] static bool Read(const std::string& directory, Folder& folder);
  void ForgetLeastUsed();
  // Takes the folder's new stamp after the layer's own change; forgets it when gone.
  void Restamp(Folders::iterator folder);

  std::mutex mutex_;
  Folders folders_;
  uint64_t uses_ = 0;
};

}  // namespace plat
