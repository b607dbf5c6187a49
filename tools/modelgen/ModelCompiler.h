#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "Diagnostics.h"

class DescriptionSet;

// A description to its driver data file: read, validated, built with the module's classes,
// saved, and read back to make sure the file shows the model built (the same tree dump). Needs a simulated
// machine (plat::World) for the module's binary file.
class ModelCompiler {
 public:
  // The data file's bytes; empty, with the problems in the diagnostics, when the
  // description has any. With a module directory, every resource string the model names
  // must be held by the module it names there (ResourceStringCheck). With `filesRead`, the
  // files read besides the description (those it includes, the modules opened) are added
  // to it, each by the path it was read from, for a caller that must not write over them.
  [[nodiscard]] static std::vector<uint8_t> Compile(
      const std::filesystem::path& description, Diagnostics& diagnostics,
      const std::optional<std::filesystem::path>& moduleDirectory = std::nullopt,
      std::vector<std::filesystem::path>* filesRead = nullptr);
  // The same with the description's bytes given (`description` names it; its includes are
  // read relative to it).
  [[nodiscard]] static std::vector<uint8_t> CompileText(
      const std::filesystem::path& description, const std::vector<uint8_t>& bytes, Diagnostics& diagnostics,
      const std::optional<std::filesystem::path>& moduleDirectory = std::nullopt);

 private:
  [[nodiscard]] static std::vector<uint8_t> CompileLoaded(
      const DescriptionSet& set, const std::filesystem::path& description, Diagnostics& diagnostics,
      const std::optional<std::filesystem::path>& moduleDirectory, std::vector<std::filesystem::path>* filesRead);
};
