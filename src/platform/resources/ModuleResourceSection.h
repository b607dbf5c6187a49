#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/resources/ResourceFile.h"

namespace plat {

// The resources a module file carries: the build puts the compiled resource file into
// one section of the module's shared object or executable, and this reads it back from
// the file, for a module loaded to run as for one only read as data.
class ModuleResourceSection {
 public:
  static constexpr std::string_view kSectionName = ".winres";

  enum class Outcome { kLoaded, kNone, kNotModule, kDamaged, kUnreadable };
  struct Result {
    Outcome outcome = Outcome::kNone;
    // Set when loaded.
    std::shared_ptr<const ResourceFile> resources;
    // What is wrong with a damaged section.
    std::string fault;
  };

  [[nodiscard]] static Result Load(const std::filesystem::path& file);
};

}  // namespace plat
