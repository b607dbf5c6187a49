#pragma once
// A folder of the fuzz process's own in the temporary folder, for a target whose reader works
// on files: made at the first call, under a unique name that starts with `prefix`, and
// removed with everything in it when the process ends.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzSupport.h"

namespace fuzz {

class ProcessFolder {
 public:
  explicit ProcessFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) Report("cannot make a folder of the process's own");
    path_ = pattern;
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;
  ~ProcessFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzz
