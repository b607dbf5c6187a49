#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/spooler/StoredContent.h"

namespace plat {

// The large files a load placed into the sandbox, each with its content and what the host
// told of it just after it was placed: a file that answers the same later was not written
// since, so a save knows its content without reading it again. A file whose times do not
// yet lie behind the clock's last tick is not noted, because a write within that same tick
// would leave them as they are; it is read again when the machine is saved.
class PlacedFiles {
 public:
  // Notes that `file` holds `content` now.
  void Note(const std::filesystem::path& file, const StoredContent& content);
  // The content of `file` when it was noted and stands as it stood then; its source is `file`.
  [[nodiscard]] std::optional<StoredContent> Unchanged(const std::filesystem::path& file) const;

 private:
  // What the host tells of a file that changes with every write, replacement or change of
  // its attributes.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds
    int64_t changed = 0;   // nanoseconds
    bool operator==(const Identity&) const = default;
  };
  static std::optional<Identity> IdentityOf(const std::filesystem::path& file);

  std::map<std::filesystem::path, std::pair<Identity, StoredContent>> files_;
};

}  // namespace plat
