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
// Problems are printed one a line as "file: /json/pointer: what is wrong"; the exit code
// is 0 on success, 1 when a description or data file has problems, 2 for a usage error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "DataFile.h"
#include "Diagnostics.h"
#include "ModelCompiler.h"
#include "ModelDumper.h"
#include "model/core/MPersistentObject.h"
#include "platform/system/InterruptCleanup.h"

namespace {

// Writes beside the target and renames, so that a build never sees half a file; an
// interrupted build leaves neither.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  const plat::InterruptCleanup::Registration removal = plat::InterruptCleanup::RemoveOnInterrupt(temporary);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  const plat::InterruptCleanup::Deferral whole = plat::InterruptCleanup::Defer();
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

int Generate(const std::string& description, const std::string& output, const std::string& modules) {
  Diagnostics diagnostics;
  const std::vector<uint8_t> bytes = ModelCompiler::Compile(description, diagnostics, modules);
  if (bytes.empty()) {
    std::fputs(diagnostics.Text().c_str(), stderr);
    return 1;
  }
  if (!WriteFileAtomically(output, bytes)) {
    std::fprintf(stderr, "%s: cannot write the data file\n", output.c_str());
    return 1;
  }
  return 0;
}

int Check(const std::vector<std::string>& descriptions, const std::string& modules) {
  int status = 0;
  for (const std::string& description : descriptions) {
    Diagnostics diagnostics;
    if (ModelCompiler::Compile(description, diagnostics, modules).empty()) {
      std::fputs(diagnostics.Text().c_str(), stderr);
      status = 1;
    }
  }
  return status;
}

int Dump(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the file\n", file.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string why;
  std::unique_ptr<MPersistentObject> model = DataFile::Restore(bytes, why);
  if (!model) {
    std::fprintf(stderr, "%s: not a readable data file: %s\n", file.c_str(), why.c_str());
    return 1;
  }
  std::fputs(ModelDumper::Dump(*model).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts: every thread inherits the blocked signals.
  plat::InterruptCleanup::HandleSignals();
  CLI::App app{"Builds the driver data file of a printer model description, checks descriptions, dumps data files"};
  std::vector<std::string> inputs;
  std::string output;
  std::string modules = Z410_MODELGEN_MODULE_DIR;
  bool check = false;
  bool dump = false;
  app.add_option("inputs", inputs, "descriptions (or, with --dump, one data file)")->required();
  app.add_option("-o,--output", output, "the data file to write");
  app.add_option("--modules", modules, "where the resource modules the models name are found")->capture_default_str();
  auto* checkFlag = app.add_flag("--check", check, "validate the descriptions only");
  app.add_flag("--dump", dump, "print a data file as a tree")->excludes(checkFlag);
  CLI11_PARSE(app, argc, argv);

  if (dump) {
    if (inputs.size() != 1 || !output.empty()) {
      std::fputs("--dump takes one data file and no --output\n", stderr);
      return 2;
    }
    return Dump(inputs[0]);
  }
  if (check) return Check(inputs, modules);
  if (inputs.size() != 1 || output.empty()) {
    std::fputs("give one description and --output FILE (or --check, or --dump)\n", stderr);
    return 2;
  }
  return Generate(inputs[0], output, modules);
}
