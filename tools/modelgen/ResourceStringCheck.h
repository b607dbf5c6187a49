#pragma once

#include <filesystem>
#include <vector>

#include "Diagnostics.h"
#include "ModelBuilder.h"

class MPersistentObject;

// Checks that every resource string a model names is one its resource module holds, so
// that no paper source, bin or device reaches a user without its name. A display string
// names its own module, or none for the model's; a mapping's resource id is the model's
// (its configuration's ResourceModuleFile). The modules are read, as data, from one host
// directory (a build's module directory). Needs a simulated machine (plat::World).
class ResourceStringCheck {
 public:
  explicit ResourceStringCheck(std::filesystem::path moduleDirectory) : moduleDirectory_(std::move(moduleDirectory)) {}

  // Reports each string the module does not hold, a module the directory lacks, and a
  // string of the model's own module when the model names none.
  void Check(MPersistentObject& model, const std::vector<ModelBuilder::StringReference>& strings,
             Diagnostics& diagnostics);
  // The host files of the modules the checks opened, in the order opened.
  const std::vector<std::filesystem::path>& ModulesRead() const { return modulesRead_; }

 private:
  std::filesystem::path moduleDirectory_;
  std::vector<std::filesystem::path> modulesRead_;
};
