#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/spooler/SandboxFiles.h"
#include "platform/spooler/StoredContent.h"

namespace plat {

// The large files of a kept machine (driver modules), each held once in a directory
// beside the state file under a name made of its size and checksums. The state refers to
// them by that name, so an unchanged module costs a checksum on save and one copy on load
// instead of travelling through the state file.
class KeptFileStore {
 public:
  explicit KeptFileStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // The store of a state directory.
  static KeptFileStore Of(const std::filesystem::path& stateDirectory);
  const std::filesystem::path& Directory() const { return directory_; }

  // Copies the content from its source into the store unless it is there already.
  [[nodiscard]] bool Put(const StoredContent& content, std::string& why) const;
  // Finds the content in the store, checks its bytes and points its source there.
  [[nodiscard]] bool Resolve(StoredContent& content, std::string& why) const;
  // Removes every file of the store that no entry refers to.
  void KeepOnly(const std::vector<SandboxEntry>& entries) const;

 private:
  std::filesystem::path PathOf(const StoredContent& content) const;

  std::filesystem::path directory_;
};

}  // namespace plat
