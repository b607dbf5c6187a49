// layercheck <table> <source root>: reports every include under the source root that the
// layer table forbids. Exits 0 when there is none; 1 when there are some, or when the table,
// the root or a source file cannot be read (each named), or the report cannot be written;
// 2 for a command line it cannot read (an argument too many or too few, an empty path).
// Its paths are declared as every program's are (PathArguments): --path-arguments lists them.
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

#include <CLI/CLI.hpp>

#include "IncludeChecker.h"
#include "LayerTable.h"
#include "PathArguments.h"
#include "cli/HelpAnswer.h"
#include "platform/files/HostEntryKind.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"
#include "platform/system/StandardDescriptors.h"
#include "platform/text/EchoedText.h"

namespace {

constexpr int kFailureStatus = 1;
constexpr int kUsageStatus = 2;

int Fail(const std::string& path, const std::string& why) {
  std::cerr << "layercheck: " << plat::ShownText(path) << ": " << plat::ShownText(why) << '\n';
  return kFailureStatus;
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
  IncludeChecker checker(*table, std::cout, std::cerr);
  const int found = checker.CheckTree(root);
  const std::string tableName = plat::ShownText(std::filesystem::path(tablePath).filename().string());
  if (const int breaking = found - checker.Unreadable(); breaking > 0) {
    std::cout << breaking << " include(s) break the layering of " << tableName << '\n';
  }
  if (checker.Unreadable() > 0) {
    std::cerr << "layercheck: " << checker.Unreadable() << " file(s) or folder(s) could not be read: the layering of "
              << tableName << " is not shown to hold there\n";
  }
  return Delivered(found == 0 ? 0 : kFailureStatus);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened: a closed standard output must not become a source opened
  // for reading, which the report would then be written onto.
  if (!plat::StandardDescriptors::HoldTheClosedOnes()) return kFailureStatus;
  CLI::App app{"Reports every include under the source root that the layer table forbids"};
  std::string table;
  std::string root;
  using Kind = PathArgument::Kind;
  PathArguments paths;
  paths
      .Declare(&app, "TABLE", table,
               PathArgument(Kind::InputFile, "TABLE", "a layer table")
                   .Limit(LayerTable::kMostBytes)
                   .Sample(R"(printf 'subsystem platform\n' >"$1")"),
               "the layer table (docs/layering.txt)")
      ->required();
  paths
      .Declare(&app, "ROOT", root,
               PathArgument(Kind::FolderRead, "ROOT", "a source tree, a folder per subsystem")
                   .Sample(R"(mkdir -p "$1/platform")"),
               "the source root (src)")
      ->required();
  paths.Example(&app, "layercheck TABLE ROOT");
  paths.AnswerListing(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return cli::AnswerHelp(app, error, "layercheck");  // --help, --path-arguments
    }
    std::cerr << "layercheck: " << plat::ShownText(error.what()) << "; layercheck --help tells what it takes\n";
    return kUsageStatus;
  }
  try {
    return Check(table, root);
  } catch (const std::exception& failure) {
    return Fail(root, std::string("the check failed: ") + failure.what());
  }
}
