#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "LayerTable.h"

// Reads every source file under a source root and reports each include that the layer
// table forbids, one line each: "<path from the root>:<line>: <what is wrong>". A source file
// or folder that cannot be read is named on the errors' stream ("<path>: cannot be read:
// why") and counted, since the check cannot show it keeps the layering. Links are followed to
// files, never into folders (a loop of links cannot hold the check).
class IncludeChecker {
 public:
  // The most bytes a source file is read with: the largest of the project holds ~100 KB.
  static constexpr uint64_t kMostBytes = 16 * 1024 * 1024;

  IncludeChecker(const LayerTable& table, std::ostream& report, std::ostream& errors)
      : table_(table), report_(report), errors_(errors) {}

  // The number of forbidden includes under `root`, and of files and folders that could not
  // be read; files are read in path order so that the report is the same on every run.
  [[nodiscard]] int CheckTree(const std::filesystem::path& root);
  // How many of those are files or folders that could not be read.
  int Unreadable() const { return unreadable_; }

 private:
  int CheckFile(const std::filesystem::path& file, const std::string& path);
  int Unreadable(const std::string& path, const std::string& why);

  const LayerTable& table_;
  std::ostream& report_;
  std::ostream& errors_;
  int unreadable_ = 0;
};
