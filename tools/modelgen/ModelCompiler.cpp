/*
 * Compiles a description into data-file bytes and returns them only after proving that they read
 * back. The description is loaded and built into a model, its resource strings are checked when a
 * module directory is given, and the model is saved, restored and compared with the original
 * through text dumps. A step that fails ends the run with empty bytes, so later steps can rely on
 * the earlier ones.
 */
#include "ModelCompiler.h"

#include <memory>
#include <sstream>
#include <string>

#include "DataFile.h"
#include "DescriptionSet.h"
#include "ModelBuilder.h"
#include "ModelDumper.h"
#include "ResourceStringCheck.h"
#include "model/core/MPersistentObject.h"

namespace {

// Where two dumps part, as ": built <line>, read back <line>"; empty when they agree.
std::string FirstDifference(const std::string& built, const std::string& readBack) {
  std::istringstream a(built);
  std::istringstream b(readBack);
  std::string lineA;
  std::string lineB;
  while (true) {
    // Both texts advance on each round, so the lines compared have the same position. If one ends
    // first, "(end)" stands for its line: "x", "y" against "x" gives built "y", read back "(end)".
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || lineA != lineB) {
      return ": built \"" + (moreA ? lineA : "(end)") + "\", read back \"" + (moreB ? lineB : "(end)") + "\"";
    }
  }
}

// Adds the files to the caller's list of the files read, when it keeps one.
void AddFilesRead(std::vector<std::filesystem::path>* filesRead, const std::vector<std::filesystem::path>& files) {
  if (filesRead != nullptr) filesRead->insert(filesRead->end(), files.begin(), files.end());
}

}  // namespace

std::vector<uint8_t> ModelCompiler::Compile(const std::filesystem::path& description, Diagnostics& diagnostics,
                                            const std::optional<std::filesystem::path>& moduleDirectory,
                                            std::vector<std::filesystem::path>* filesRead) {
  // The set must live until compiling ends, as the builder reads JSON that the set owns.
  DescriptionSet set;
  if (!set.Load(description, diagnostics)) return {};
  return CompileLoaded(set, description, diagnostics, moduleDirectory, filesRead);
}

std::vector<uint8_t> ModelCompiler::CompileText(const std::filesystem::path& description,
                                                const std::vector<uint8_t>& bytes, Diagnostics& diagnostics,
                                                const std::optional<std::filesystem::path>& moduleDirectory) {
  DescriptionSet set;
  if (!set.LoadText(description, bytes, diagnostics)) return {};
  return CompileLoaded(set, description, diagnostics, moduleDirectory, nullptr);
}

std::vector<uint8_t> ModelCompiler::CompileLoaded(const DescriptionSet& set, const std::filesystem::path& description,
                                                  Diagnostics& diagnostics,
                                                  const std::optional<std::filesystem::path>& moduleDirectory,
                                                  std::vector<std::filesystem::path>* filesRead) {
  ModelBuilder builder(set, diagnostics);
  std::unique_ptr<MPersistentObject> model = builder.Build();
  if (!model) return {};
  // Included files are listed only once the model has been built. The main file is not among them,
  // and a problem later in the run leaves these entries in the caller's list.
  AddFilesRead(filesRead, set.IncludedFilesRead());
  if (moduleDirectory) {
    ResourceStringCheck check(*moduleDirectory);
    // The strings were noted while the nodes were built, so this check must follow the build and
    // needs the builder still alive.
    check.Check(*model, builder.Strings(), diagnostics);
    if (!diagnostics.Empty()) return {};
    AddFilesRead(filesRead, check.ModulesRead());
  }
  std::vector<uint8_t> bytes = DataFile::Bytes(*model);
  // The empty path names the description as a whole, since a failed save or read-back belongs to
  // no single node.
  const Location whole{description.string(), ""};
  if (bytes.empty()) {
    diagnostics.Report(whole, "the model could not be saved");
    return {};
  }
  std::string why;
  // Restoring reuses the work file that the save wrote, which is why the bytes were copied into
  // memory first.
  std::unique_ptr<MPersistentObject> restored = DataFile::Restore(bytes, why);
  if (!restored) {
    diagnostics.Report(whole, "the saved model does not read back: " + why);
    return {};
  }
  // The tree read back must show what was built. (Peripherals rebuild part of their state
  // when restored, so a whole-object comparison would refuse a sound file.)
  const std::string difference = FirstDifference(ModelDumper::Dump(*model), ModelDumper::Dump(*restored));
  // The dumps are taken after the save has cleared the model's serial numbers. The first differing
  // line is added to the problem.
  if (!difference.empty()) {
    diagnostics.Report(whole, "the saved model reads back different from the model built" + difference);
    return {};
  }
  return bytes;
}
