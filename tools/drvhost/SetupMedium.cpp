#include "SetupMedium.h"

#include <algorithm>
#include <system_error>

#include "HostFailure.h"
#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/system/World.h"
#include "platform/text/NameCase.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kModuleFolder = u"E:\\DRIVER\\";
constexpr std::u16string_view kModelFolder = u"E:\\MODELS\\";
constexpr std::string_view kDataFileExtension = ".gpd";

HostFailure MissingFolder(const fs::path& hostDirectory) {
  std::error_code error;
  return HostFailure("mounting the installation medium", hostDirectory.string(),
                     fs::exists(hostDirectory, error)
                         ? "it is a file, not a directory"
                         : "the directory does not exist; build the driver module and the models first");
}

void RequireFolder(const fs::path& hostDirectory) {
  std::error_code error;
  if (!fs::is_directory(hostDirectory, error)) throw MissingFolder(hostDirectory);
}

void MountFolder(std::u16string_view folder, const fs::path& hostDirectory) {
  const std::u16string prefix(folder.substr(0, folder.size() - 1));
  if (!plat::Current<plat::FileSystem>().Mount(prefix, hostDirectory)) throw MissingFolder(hostDirectory);
}

// Whether the host directory holds a file of that name, letter case ignored as the
// machine's file calls ignore it.
bool HoldsFileNamed(const fs::path& hostDirectory, std::u16string_view name) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(hostDirectory, error)) {
    if (entry.is_regular_file(error) && plat::EqualsNoCase(plat::FromUtf8(entry.path().filename().string()), name)) {
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<std::u16string>& SetupMedium::HelperModules() {
  static const std::vector<std::u16string> modules = {u"KZBAFD32.DLL", u"RADURAZ.DLL", u"KZBFTM.DLL",
                                                       u"Z410RES.DLL", u"Z410JOB.DLL"};
  return modules;
}

SetupMedium::SetupMedium(const fs::path& moduleDirectory, const fs::path& modelDirectory)
    : moduleDirectory_(moduleDirectory), modelDirectory_(modelDirectory) {
  RequireFolder(moduleDirectory_);
  RequireFolder(modelDirectory_);
  if (!HoldsFileNamed(moduleDirectory_, kDriverModule)) {
    throw HostFailure("installing the driver", (moduleDirectory_ / plat::ToUtf8(kDriverModule)).string(),
                      "the driver module is not on the installation medium; build the target Z410UI first");
  }
  if (Models().empty()) {
    throw HostFailure("choosing the models", modelDirectory_.string(),
                      "the installation medium holds no driver data file (*" + std::string(kDataFileExtension) + ")");
  }
}

void SetupMedium::Mount() const {
  MountFolder(kModuleFolder, moduleDirectory_);
  MountFolder(kModelFolder, modelDirectory_);
}

std::vector<std::string> SetupMedium::Models() const {
  std::vector<std::string> models;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(modelDirectory_, error)) {
    // Only a regular file is read: a FIFO or a device of that name would never end.
    if (entry.path().extension() == kDataFileExtension && entry.is_regular_file(error)) {
      models.push_back(entry.path().stem().string());
    }
  }
  std::sort(models.begin(), models.end());
  return models;
}

std::u16string SetupMedium::ModelFile(const std::string& model) const {
  const std::vector<std::string> models = Models();
  if (std::find(models.begin(), models.end(), model) == models.end()) {
    std::string known;
    for (const std::string& name : models) known += (known.empty() ? "" : ", ") + name;
    throw HostFailure("choosing the model", model,
                      "no driver data file " + model + std::string(kDataFileExtension) + " in " +
                          modelDirectory_.string() + " (models there: " + (known.empty() ? "none" : known) + ")");
  }
  return std::u16string(kModelFolder) + plat::FromUtf8(model + std::string(kDataFileExtension));
}

std::u16string SetupMedium::ModuleFile(std::u16string_view module) const {
  return std::u16string(kModuleFolder) + std::u16string(module);
}

bool SetupMedium::Holds(const std::u16string& windowsPath) {
  return GetFileAttributesW(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}
