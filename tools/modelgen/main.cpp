// modelgen: turns a readable printer model description (resources/models/*.json) into the
// driver data file the driver restores its model from, and prints any data file as a tree.
//
//   modelgen DESCRIPTION -o FILE    validate, build and write the data file
//   modelgen --check DESCRIPTION... validate only
//   modelgen --dump FILE            print a data file as an indented tree
//
// Validation includes the resource strings a model names: each must be held by the
// resource module it names, read from --modules DIR (by default this build's modules).
//
// Files are read and written by the rules of every host program (HostInputFile,
// HostOutputFile): a description or data file is read only when it is a regular file of at
// most the size its kind allows; the data file is written whole or not at all (into an
// existing file, which keeps its inode, owner, mode and links; a file the user may not write
// is refused), into a device or FIFO as a copy onto it would, through a link to the file it
// names, through standard output for `-`.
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
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "DataFile.h"
#include "Diagnostics.h"
#include "ModelCompiler.h"
#include "ModelDumper.h"
#include "model/core/MPersistentObject.h"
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
  if (const int error = file.Open(); error != 0) return Refuse(path, kStep, plat::HostFileRefusal::OfOutput(error));
  int error = file.Write(bytes);
  if (error == 0) error = file.Commit();
  return error == 0 ? 0 : Refuse(path, kStep, plat::HostFileRefusal::OfOutput(error));
}

// Whether the output names the description itself, links followed: the data file would
// take the place of the text it was built from.
bool IsTheDescription(const std::string& output, const std::string& description) {
  std::error_code unknown;
  return std::filesystem::equivalent(output, description, unknown);
}

int Generate(const std::string& description, const std::string& output, const std::string& modules) {
  // A path no data file can be written to is refused before the model is built.
  if (const std::string why = plat::HostFileRefusal::OfOutputTarget(output); !why.empty()) {
    return Refuse(output, "writing the data file", why);
  }
  if (IsTheDescription(output, description)) {
    return Refuse(output, "writing the data file", "it is the description being built");
  }
  Diagnostics diagnostics;
  const std::vector<uint8_t> bytes = ModelCompiler::Compile(description, diagnostics, modules);
  if (bytes.empty()) {
    std::fputs(diagnostics.Text().c_str(), stderr);
    return kProblemStatus;
  }
  return WriteDataFile(output, bytes);
}

int Check(const std::vector<std::string>& descriptions, const std::string& modules) {
  int status = 0;
  for (const std::string& description : descriptions) {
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
  const plat::HostInputFile::Result read = plat::HostInputFile::Read(file, DataFile::kMostBytes);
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

CLI::Validator NotEmpty(const std::string& what) {
  return CLI::Validator([what](const std::string& value) { return value.empty() ? what + " is empty" : std::string(); },
                        "", "not empty");
}

int Run(int argc, char** argv) {
  CLI::App app{"Builds the driver data file of a printer model description, checks descriptions, dumps data files"};
  std::vector<std::string> inputs;
  std::string output;
  std::string modules = Z410_MODELGEN_MODULE_DIR;
  bool check = false;
  bool dump = false;
  app.add_option("inputs", inputs, "descriptions (or, with --dump, one data file)")
      ->required()
      ->check(NotEmpty("a file name"));
  auto* outputOption = app.add_option("-o,--output", output, "the data file to write")->check(NotEmpty("the output"));
  app.add_option("--modules", modules, "where the resource modules the models name are found")
      ->capture_default_str()
      ->check(NotEmpty("the module directory"));
  auto* checkFlag = app.add_flag("--check", check, "validate the descriptions only")->excludes(outputOption);
  app.add_flag("--dump", dump, "print a data file as a tree")->excludes(checkFlag)->excludes(outputOption);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);  // --help
    std::fprintf(stderr, "modelgen: %s; modelgen --help tells what it takes\n", plat::ShownText(error.what()).c_str());
    return kUsageStatus;
  }

  if (dump) {
    if (inputs.size() != 1) {
      std::fputs("modelgen: --dump takes one data file\n", stderr);
      return kUsageStatus;
    }
    return Dump(inputs[0]);
  }
  if (check) return Check(inputs, modules);
  if (inputs.size() != 1 || output.empty()) {
    std::fputs("modelgen: give one description and --output FILE (or --check, or --dump)\n", stderr);
    return kUsageStatus;
  }
  return Generate(inputs[0], output, modules);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened: a closed standard output must not become the first of them.
  if (!plat::StandardDescriptors::HoldTheClosedOnes()) return kProblemStatus;
  // Before any thread starts: every thread inherits the blocked signals.
  plat::InterruptCleanup::HandleSignals();
  // The world folders of runs killed outright (its own or another host program's) go.
  (void)plat::WorldFolder::RemoveThoseOfEndedRuns();
  try {
    return Run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "modelgen: failed: %s\n", plat::ShownText(failure.what()).c_str());
  } catch (...) {
    std::fputs("modelgen: failed for a reason it cannot name\n", stderr);
  }
  return kProblemStatus;
}
