#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/FoldedNameHashes.h"

namespace plat {

// The names host folders hold, by their case-folded form, so that finding a name without
// regard to case costs the same in a folder of ten entries and of a hundred thousand:
// a folder is read once, and every entry the file layer makes, renames or removes
// afterwards is entered or taken out here as it happens (Change). A folder changed behind
// the layer's back (another program, a test writing on the host) is noticed by its
// modification time and read again: each change of the layer notes the folder's time
// before its host call and takes the new one after it only when the index held the time
// noted, so that a change from outside made before the call is not hidden by the call's.
// A change from outside made during the call, or in the same clock tick as one of the
// layer's own, may go unseen. Only the few folders used last are kept.
//
// A folder keeps only a hash of each folded name, a few bytes an entry (the page spool
// keeps thousands of files in one folder): a name whose hash is not there is not there,
// which answers the common question (is a new name free?) at once. A name whose hash is
// there is looked for in the folder itself, and the spelling found is kept for next time,
// as is the spelling of a name the layer made.
class FolderIndex {
 private:
  // What tells a folder changed: a folder made again has another inode, an entry made or
  // removed in it moves its modification time.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Stamp& other) const;
  };

 public:
  // The host spelling of an entry of `directory` named `name` without regard to case
  // (any one of them when several spellings exist); nothing when it holds none or cannot
  // be read. Meant for a name whose own spelling the host does not hold: a name held
  // only in another spelling is looked for in the folder itself.
  std::optional<std::string> Find(const std::filesystem::path& directory, std::u16string_view name);

  // One call of the file layer that makes, renames or removes entries in one folder or
  // two (a move): made before the host call, it notes the folders' stamps; the entries
  // the call made or removed are told to it once the call succeeded; when it ends, each
  // folder whose stamp the index held as noted takes its new one, so that the layer's own
  // changes never make the folder be read again.
  class Change {
   public:
    Change(FolderIndex& index, const std::filesystem::path& entry, const std::filesystem::path& other = {});
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    ~Change();

    // The call made the entry `path` (a file or a folder).
    void Added(const std::filesystem::path& path);
    // The call removed the entry `path`; a folder removed is forgotten as well.
    void Removed(const std::filesystem::path& path);

   private:
    struct Noted {
      std::string folder;
      std::optional<Stamp> before;
    };

    FolderIndex& index_;
    Noted folders_[2];
  };

  // How many times a folder was read whole, since the index was made.
  uint64_t Reads() const;

 private:
  static constexpr size_t kMostFolders = 8;
  static constexpr size_t kMostSpellings = 4;

  using Hash = FoldedNameHashes::Hash;

  // A host spelling found by reading the folder or made by the layer, kept so that a
  // program that writes a name in another case than the host's does not read the folder
  // each time.
  struct Spelling {
    Hash hash = 0;
    std::string hostName;
  };

  struct Folder {
    Stamp stamp;
    // The hashes of the entries' folded names: a name whose hash is not there is not there.
    FoldedNameHashes names;
    // One a name, the latest last.
    std::vector<Spelling> spellings;
    uint64_t lastUse = 0;

    std::optional<std::string> Remembered(Hash hash, std::u16string_view folded) const;
    void Remember(Hash hash, std::string hostName);
    void ForgetSpellings(Hash hash);
  };

  using Folders = std::unordered_map<std::string, Folder>;

  static std::optional<Stamp> StampOf(const std::string& directory);
  // Reads the folder `directory` afresh, with the spelling of `folded` among its entries.
  std::optional<std::string> ReadAndFind(const std::string& directory, const Stamp& stamp, Folders::iterator known,
                                         std::u16string_view folded, Hash hash);
  // Enters the entries of `directory` in `folder`; `spelling` is the first whose folded
  // name is `folded`.
  [[nodiscard]] bool Read(const std::string& directory, std::u16string_view folded, Folder& folder,
                          std::optional<std::string>& spelling);
  void ForgetLeastUsed();
  void Added(const std::filesystem::path& path);
  void Removed(const std::filesystem::path& path);
  // Takes the folder's new stamp after the layer's own change, when the index held the
  // stamp it had before; forgets the folder when gone.
  void Settle(const std::string& directory, const std::optional<Stamp>& before);

  std::mutex mutex_;
  Folders folders_;
  uint64_t uses_ = 0;
  std::atomic<uint64_t> reads_ = 0;
};

}  // namespace plat
