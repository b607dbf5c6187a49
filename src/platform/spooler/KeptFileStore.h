#pragma once

#include <filesystem>
#include <optional>
#include <set>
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

  // Whether a name of an entry of the store is one the store makes: a content's name (its
  // size and checksums), or the passing name it is copied under.
  [[nodiscard]] static bool IsOwnName(const std::string& name);
  // Why a file of the store, under a name of the store's own form, is none the store made:
  // under a content's name, a size or bytes other than those the name tells; under a passing
  // name, more bytes than the name tells (a copy cut short holds fewer). Nothing when the
  // store may have made it.
  [[nodiscard]] static std::optional<std::string> WhyNotMadeByTheStore(const std::filesystem::path& file);
  // The passing name a file of the store is copied under before it takes its name.
  static std::filesystem::path PassingFile(const std::filesystem::path& file);

  // Copies the content from its source into the store unless it is there already.
  [[nodiscard]] bool Put(const StoredContent& content, std::string& why) const;
  // Finds the content in the store (a regular file of its size that can be opened) and
  // points its source there; its bytes are checked as a load copies them out
  // (SandboxFiles::Replace), so that they are read once.
  [[nodiscard]] bool Resolve(StoredContent& content, std::string& why) const;
  // The store's files that the entries refer to.
  std::set<std::filesystem::path> FilesOf(const std::vector<SandboxEntry>& entries) const;
  // Removes the files of the store that no entry refers to among those the machine is known
  // to have kept there (`known`: what a state referred to, or a save put); answers the others
  // that no entry refers to (a file of the user's, what a run killed while it put a file left),
  // which stay as they are.
  [[nodiscard]] std::vector<std::filesystem::path> KeepOnly(const std::vector<SandboxEntry>& entries,
                                                            const std::set<std::filesystem::path>& known) const;

 private:
  std::filesystem::path PathOf(const StoredContent& content) const;

  std::filesystem::path directory_;
};

}  // namespace plat
