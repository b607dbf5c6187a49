#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/system/KernelObject.h"

namespace plat {

// A directory listing in progress (FindFirstFileW / FindNextFileW): the names of the
// matching entries, taken in name order when the search starts, handed out one by one.
// Only the names are kept (a folder of many files costs a short string per match); each
// entry is described when it is handed out, and one removed since the start is skipped.
class FileSearch : public KernelObject {
 public:
  // The entries of `directory` whose names match `pattern`, sorted by name.
  static std::shared_ptr<FileSearch> Start(const HostLocation& directory,
                                           std::u16string_view pattern);

  // Hands out the next entry; false when none is left.
  [[nodiscard]] bool Next(WIN32_FIND_DATAW& entry);

 private:
  struct Match {
    std::u16string name;
    // The entry's name on the host; empty for "." and "..", which name the directory.
    std::string hostName;
  };

  explicit FileSearch(std::filesystem::path directory) : directory_(std::move(directory)) {}

  std::filesystem::path directory_;
  std::vector<Match> matches_;
  size_t next_ = 0;
};

}  // namespace plat
