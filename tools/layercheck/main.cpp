// layercheck <table> <source root>: reports every include under the source root that the
// layer table forbids. Exits 0 when there is none; 1 when there are some, or when the table,
// the root or a source file cannot be read (each named), or the report cannot be written;
// 2 for a command line it cannot read (an argument too many or too few, an empty path).
// The table is read as every input a user names is (HostInputFile's FileOrStream rule): a
// regular file, or "-", a pipe, a FIFO or a device read once up to its limit. The sources,
// found by walking the root, are read as regular files alone, so a FIFO or a device among
// them never hangs the walk.
// Paths and the bytes of an include are shown as every host program shows them (\xNN).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "IncludeChecker.h"
#include "LayerTable.h"
#include "platform/files/HostEntryKind.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"
#include "platform/text/EchoedText.h"

namespace {

constexpr int kFailureStatus = 1;
constexpr int kUsageStatus = 2;
constexpr const char* kUsage = "usage: layercheck <table> <source root>\n";

int Fail(const std::string& path, const std::string& why) {
  std::cerr << "layercheck: " << plat::ShownText(path) << ": " << plat::ShownText(why) << '\n';
  return kFailureStatus;
}

int Usage(const std::string& why) {
  std::cerr << "layercheck: " << why << '\n' << kUsage;
  return kUsageStatus;
}

// The report reached standard output: a full disk or a closed output fails the check.
int Delivered(int status) {
  std::cout.flush();
  if (std::cout && std::fflush(stdout) == 0) return status;
  return Fail("standard output", "the report cannot be written");
}

int Check(const std::string& tablePath, const std::filesystem::path& root) {
  const plat::HostInputFile::Result read = plat::HostInputFile::Read(tablePath, LayerTable::kMostBytes, plat::HostInputFile::Rule::FileOrStream);
  if (const std::string why = plat::HostFileRefusal::OfInput(read, {"a layer table", LayerTable::kMostBytes});
      !why.empty()) {
    return Fail(tablePath, "cannot read the table: " + why);
  }
  std::string error;
  std::istringstream in(std::string(read.bytes.begin(), read.bytes.end()));
  const std::optional<LayerTable> table = LayerTable::Parse(in, error);
  if (!table) return Fail(tablePath, error);
  if (const std::string kind = plat::HostEntryKind(root); kind != "a folder") {
    return Fail(root.string(), kind == "nothing" ? "there is no source root there"
                                                 : "the source root is " + kind + ", not a folder");
  }
  IncludeChecker checker(*table, std::cout);
  const int found = checker.CheckTree(root);
  const std::string tableName = plat::ShownText(std::filesystem::path(tablePath).filename().string());
  if (const int breaking = found - checker.Unreadable(); breaking > 0) {
    std::cout << breaking << " include(s) break the layering of " << tableName << '\n';
  }
  if (checker.Unreadable() > 0) {
    std::cout << checker.Unreadable() << " file(s) or folder(s) could not be read: the layering of " << tableName
              << " is not shown to hold there\n";
  }
  return Delivered(found == 0 ? 0 : kFailureStatus);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 3) return Usage("it takes two arguments");
  if (*argv[1] == '\0') return Usage("the table is empty");
  if (*argv[2] == '\0') return Usage("the source root is empty");
  try {
    return Check(argv[1], argv[2]);
  } catch (const std::exception& failure) {
    return Fail(argv[2], std::string("the check failed: ") + failure.what());
  }
}
