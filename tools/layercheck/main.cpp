// layercheck <table> <source root>: reports every include under the source root that the
// layer table forbids. Exits 0 when there is none, 1 when there are some (or a source file
// cannot be read), 2 on a wrong command line or when the table or the root cannot be read.
// The table and the sources are read by the rule of every host program (HostInputFile): a
// regular file of at most the size its kind allows, so a FIFO or a device never hangs it.
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "IncludeChecker.h"
#include "LayerTable.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"

namespace {

constexpr int kCannotCheckStatus = 2;

int CannotCheck(const std::string& why) {
  std::cerr << "layercheck: " << why << '\n';
  return kCannotCheckStatus;
}

int Check(const std::string& tablePath, const std::filesystem::path& root) {
  const plat::HostInputFile::Result read = plat::HostInputFile::Read(tablePath, LayerTable::kMostBytes);
  if (const std::string why = plat::HostFileRefusal::OfInput(read, {"a layer table", LayerTable::kMostBytes});
      !why.empty()) {
    return CannotCheck(tablePath + ": cannot read the table: " + why);
  }
  std::string error;
  std::istringstream in(std::string(read.bytes.begin(), read.bytes.end()));
  const std::optional<LayerTable> table = LayerTable::Parse(in, error);
  if (!table) return CannotCheck(tablePath + ": " + error);
  std::error_code unreadable;
  if (!std::filesystem::is_directory(root, unreadable)) return CannotCheck("no folder " + root.string());
  IncludeChecker checker(*table, std::cout);
  const int found = checker.CheckTree(root);
  if (found > 0) {
    std::cout << found << " include(s) break the layering of " << std::filesystem::path(tablePath).filename().string()
              << '\n';
  }
  return found == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: layercheck <table> <source root>\n";
    return kCannotCheckStatus;
  }
  try {
    return Check(argv[1], argv[2]);
  } catch (const std::exception& failure) {
    return CannotCheck(std::string("the check failed: ") + failure.what());
  }
}
