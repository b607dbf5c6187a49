#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/spooler/PlacedFiles.h"
#include "platform/spooler/StoredContent.h"

namespace plat {

// A directory or file of the simulated machine's sandbox, by its path below the sandbox
// root: host names joined by '/', as UTF-16. A small file carries its bytes; a large one
// (a driver module) only a reference to its content.
struct SandboxEntry {
  std::u16string path;
  bool isDirectory = false;
  std::vector<uint8_t> bytes;
  std::optional<StoredContent> stored;

  bool operator==(const SandboxEntry&) const = default;
};

// Takes the files of the sandbox for a kept machine and puts them back. Directories
// mounted from elsewhere on the host are not part of the sandbox and are never taken.
class SandboxFiles {
 public:
  // Files of this size and more are described as StoredContent instead of read.
  static constexpr uint64_t kLargeFileSize = uint64_t{1} << 20;

  // Every directory and regular file below the root, sorted by path so that a directory
  // comes before what it holds; false with the reason when one cannot be read. A large file
  // that `placed` knows unchanged since a load placed it is not read again.
  [[nodiscard]] static bool Collect(const std::filesystem::path& root, std::vector<SandboxEntry>& entries,
                                    std::string& why, const PlacedFiles& placed = {});

  // True when the list can be put back safely: every path is relative and made of plain
  // names (none empty, ".", ".." or holding a separator, a colon or a control character),
  // appears once, and lies in a directory listed before it (or at the top); directories
  // carry no bytes.
  static bool IsValidList(const std::vector<SandboxEntry>& entries);

  // How a Replace ended: done; refused, because a stored entry's source does not hold the
  // bytes the entry names; or failed otherwise (a write of the host).
  enum class Replaced { Done, SourceDamaged, Failed };

  // Makes the root hold exactly the entries (a stored one copied from its source, its bytes
  // checked as they are copied). They are first written beside the root and then take the
  // place of its old contents, so a failure leaves the root as it was. Each stored entry
  // placed is noted in `placed`.
  [[nodiscard]] static Replaced Replace(const std::filesystem::path& root, const std::vector<SandboxEntry>& entries,
                                        std::string& why, PlacedFiles& placed);
};

}  // namespace plat
