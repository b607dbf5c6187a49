// modelgen: turns a readable printer model description (resources/models/*.json) into the
// driver data file the driver restores its model from, and prints any data file as a tree.
//
//   modelgen DESCRIPTION -o FILE    validate, build and write the data file
//   modelgen --check DESCRIPTION... validate only
//   modelgen --dump FILE            print a data file as an indented tree
//
// Validation includes the resource strings a model names: each must be held by the
// resource module it names, read from --modules DIR (by default this build's modules).
// DIR must be a folder the run can list, checked before any description is read.
//
// Files are read and written by the rules of every host program (HostInputFile,
// HostOutputFile): a description or data file named on the command line is read once, up to
// the size its kind allows, from a regular file or from "-" (standard input), a pipe, a
// FIFO or a device; a description named twice is checked once; an included description is
// read only when it is a regular file. The data file is written whole or not at all: into
// an existing file, which keeps its inode, owner, mode and links (a file the user may not
// write is refused); into a device or FIFO as a copy onto it would; through a link to the
// file it names; through standard output for `-`. A data file that would take the place of
// a file the run read (the description, a file it includes, a resource module it opened)
// is refused, nothing written, and so is an existing file with other names whose bytes show
// it may be a file of a kept machine (HostFileRefusal::OfOutputTarget): written into, it
// would lose that machine.
//
// Problems are printed one a line as "file: /json/pointer: what is wrong", a file that
// cannot be read or written as "file: what was done: why", every byte of a path, a name or
// a value a user gave that would not show as itself on one line written \xNN (as drvhost
// shows them); the exit code is 0 on success, 1 when a description or data file has
// problems or a file cannot be used, 2 for a usage error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "DataFile.h"
#include "DescriptionLimits.h"
#include "Diagnostics.h"
#include "ModelCompiler.h"
#include "ModelDumper.h"
#include "PathArguments.h"
#include "cli/HelpAnswer.h"
#include "cli/ParseRefusal.h"
#include "model/core/MPersistentObject.h"
#include "platform/files/HostEntryKind.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostOutputFile.h"
#include "platform/files/WorldFolder.h"
#include "platform/system/InterruptCleanup.h"
#include "platform/system/StandardDescriptors.h"
#include "platform/text/EchoedText.h"

namespace {

constexpr int kProblemStatus = 1;
constexpr int kUsageStatus = 2;

int Refuse(const std::string& path, const char* step, const std::string& why) {
  std::fprintf(stderr, "%s: %s: %s\n", plat::ShownText(path).c_str(), step, plat::ShownText(why).c_str());
  return kProblemStatus;
}

// What was printed reached standard output: a closed standard output, a reader that left (a
// closed pipe) or a full disk fails the run, named as what happened.
int Delivered() {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  return Refuse("standard output", "writing the tree", plat::StandardDescriptors::WhyNotWritten(STDOUT_FILENO, errno));
}

// The data file's bytes as the file's whole content: a regular file takes them at once or
// keeps what it held.
int WriteDataFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  constexpr const char* kStep = "writing the data file";
  plat::HostOutputFile file(path, plat::HostOutputFile::Owner::User);
  if (const int error = file.Open(); error != 0) {
    return Refuse(path, kStep, plat::HostFileRefusal::OfOutput(error, path));
  }
  int error = file.Write(bytes);
  if (error == 0) error = file.Commit();
  return error == 0 ? 0 : Refuse(path, kStep, plat::HostFileRefusal::OfOutput(error, path));
}

int Generate(const std::string& description, const std::string& output, const std::string& modules,
             const PathArguments& paths) {
  constexpr const char* kStep = "writing the data file";
  // A path no data file can be written to is refused before the model is built.
  if (const std::string why = plat::HostFileRefusal::OfOutputTarget(output); !why.empty()) {
    return Refuse(output, kStep, why);
  }
  Diagnostics diagnostics;
  std::vector<std::filesystem::path> filesRead;
  const std::vector<uint8_t> bytes = ModelCompiler::Compile(description, diagnostics, modules, &filesRead);
  if (bytes.empty()) {
    std::fputs(diagnostics.Text().c_str(), stderr);
    return kProblemStatus;
  }
  // The data file would take the place of a file the description includes or of a module
  // it names: known only now that they are read, and still before the output is opened.
  if (const std::optional<PathArguments::Clash> clash = paths.OutputThatIsOneOf(filesRead)) {
    return Refuse(clash->output, kStep, clash->Why());
  }
  return WriteDataFile(output, bytes);
}

// The resource modules' folder, checked before any description is read whether a model
// turns out to name a string or not, as drvhost checks its folders: 0 for a folder the run
// can list, or the refusal naming what stands there.
int CheckModuleFolder(const std::string& modules) {
  constexpr const char* kStep = "reading the resource modules";
  if (const std::optional<std::string> why = plat::WhyNoFolderCanBeThere(modules)) return Refuse(modules, kStep, *why);
  std::error_code error;
  const std::filesystem::directory_iterator listing(modules, error);
  if (!error) return 0;
  return Refuse(modules, kStep,
                error == std::errc::no_such_file_or_directory ? "the directory does not exist" : error.message());
}

// Each description named is read and checked once, however often it is named.
int Check(const std::vector<std::string>& descriptions, const std::string& modules) {
  int status = 0;
  std::set<std::string> checked;
  for (const std::string& description : descriptions) {
    if (!checked.insert(description).second) continue;
    Diagnostics diagnostics;
    if (ModelCompiler::Compile(description, diagnostics, modules).empty()) {
      std::fputs(diagnostics.Text().c_str(), stderr);
      status = kProblemStatus;
    }
  }
  return status;
}

int Dump(const std::string& file) {
  constexpr const char* kStep = "reading the data file";
  const plat::HostInputFile::Result read =
      plat::HostInputFile::Read(file, DataFile::kMostBytes, plat::HostInputFile::Rule::FileOrStream);
  if (const std::string why = plat::HostFileRefusal::OfInput(read, {"a driver data file", DataFile::kMostBytes});
      !why.empty()) {
    return Refuse(file, kStep, why);
  }
  std::string why;
  std::unique_ptr<MPersistentObject> model = DataFile::Restore(read.bytes, why);
  if (!model) return Refuse(file, kStep, "not a readable data file: " + why);
  std::fputs(ModelDumper::Dump(*model).c_str(), stdout);
  return Delivered();
}

int Run(int argc, char** argv) {
  CLI::App app{"Builds the driver data file of a printer model description, checks descriptions, dumps data files"};
  std::vector<std::string> inputs;
  std::string output;
  std::string modules = Z410_MODELGEN_MODULE_DIR;
  bool check = false;
  bool dump = false;
  using Kind = PathArgument::Kind;
  PathArguments paths;
  paths
      .Declare(
          &app, "inputs", inputs,
          PathArgument(Kind::InputFile, "DESCRIPTION", "a model description (with --dump, a driver data file)")
              .Limit(DescriptionLimits::kMostBytes)
              .Sample(R"(printf '%s\n' '{"description": "sample", "root": {"class": "MPersistentComposite", "children": [)"
                              R"({"class": "GPaperHandlingDevice", "name": "Tray", "type": "input", "configurations": [], )"
                              R"("display": {"string": 1202, "text": "Tray 2", "module": "Z410RES.DLL"}}]}}' >"$1")"),
          "descriptions (or, with --dump, one data file)")
      ->required();
  auto* outputOption =
      paths.Declare(&app, "-o,--output", output, PathArgument(Kind::OutputFile, "DATAFILE", "a driver data file"),
                    "the data file to write");
  paths
      .Declare(&app, "--modules", modules,
               PathArgument(Kind::FolderRead, "MODULES", "the resource modules the models name"),
               "where the resource modules the models name are found")
      ->capture_default_str();
  paths.Example(&app, "modelgen DESCRIPTION -o DATAFILE --modules MODULES");
  paths.AnswerListing(app);
  auto* checkFlag = app.add_flag("--check", check, "validate the descriptions only")->excludes(outputOption);
  app.add_flag("--dump", dump, "print a data file as a tree")->excludes(checkFlag)->excludes(outputOption);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return cli::AnswerHelp(app, error, "modelgen");  // --help, --path-arguments
    }
    std::fprintf(stderr, "modelgen: %s; modelgen --help tells what it takes\n",
                 plat::ShownText(cli::WhyRefused(app, error)).c_str());
    return kUsageStatus;
  }

  if (dump) {
    if (inputs.size() != 1) {
      std::fputs("modelgen: --dump takes one data file\n", stderr);
      return kUsageStatus;
    }
    return Dump(inputs[0]);
  }
  if (!check && (inputs.size() != 1 || output.empty())) {
    std::fputs("modelgen: give one description and --output FILE (or --check, or --dump)\n", stderr);
    return kUsageStatus;
  }
  if (const int refused = CheckModuleFolder(modules); refused != 0) return refused;
  if (check) return Check(inputs, modules);
  // The data file would take the place of the text it is built from.
  if (const std::optional<PathArguments::Clash> clash = paths.OutputThatIsAnInput()) {
    return Refuse(clash->output, "writing the data file", clash->Why());
  }
  return Generate(inputs[0], output, modules, paths);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, before any thread starts: every thread inherits the blocked signals, and
  // a signal that comes from here on is taken once the handling thread waits for it.
  plat::InterruptCleanup::HandleSignals();
  // Before any file is opened: a closed standard output must not become the first of them.
  if (!plat::StandardDescriptors::HoldTheClosedOnes()) return kProblemStatus;
  // The world folders of runs killed outright (its own or another host program's) go; what
  // of them stays is named.
  for (const std::string& kept : plat::WorldFolder::RemoveThoseOfEndedRuns().kept) {
    std::fprintf(stderr, "modelgen: %s\n", plat::ShownText(kept).c_str());
  }
  try {
    return Run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "modelgen: failed: %s\n", plat::ShownText(failure.what()).c_str());
  } catch (...) {
    std::fputs("modelgen: failed for a reason it cannot name\n", stderr);
  }
  return kProblemStatus;
}
