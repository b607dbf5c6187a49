#pragma once

#include <filesystem>
#include <ostream>

#include "LayerTable.h"

// Reads every source file under a source root and reports each include that the layer
// table forbids, one line each: "<path from the root>:<line>: <what is wrong>".
class IncludeChecker {
 public:
  IncludeChecker(const LayerTable& table, std::ostream& report) : table_(table), report_(report) {}

  // The number of forbidden includes under `root`; files are read in path order so that
  // the report is the same on every run.
  [[nodiscard]] int CheckTree(const std::filesystem::path& root);

 private:
  int CheckFile(const std::filesystem::path& file, const std::string& path);

  const LayerTable& table_;
  std::ostream& report_;
};
