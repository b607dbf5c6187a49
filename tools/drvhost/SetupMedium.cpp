#include "SetupMedium.h"

#include <algorithm>
#include <system_error>

#include "HostFailure.h"
#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kModuleFolder = u"E:\\DRIVER\\";
constexpr std::u16string_view kModelFolder = u"E:\\MODELS\\";
constexpr std::string_view kDataFileExtension = ".gpd";

void MountFolder(std::u16string_view folder, const fs::path& hostDirectory) {
  const std::u16string prefix(folder.substr(0, folder.size() - 1));
  if (!plat::Current<plat::FileSystem>().Mount(prefix, hostDirectory)) {
    throw HostFailure("mounting the installation medium", hostDirectory.string(),
                      "the directory does not exist; build the driver module and the models first");
  }
}

}  // namespace

const std::vector<std::u16string>& SetupMedium::HelperModules() {
  static const std::vector<std::u16string> modules = {u"KZBAFD32.DLL", u"RADURAZ.DLL", u"KZBFTM.DLL",
                                                       u"Z410RES.DLL", u"Z410JOB.DLL"};
  return modules;
}

SetupMedium::SetupMedium(const fs::path& moduleDirectory, const fs::path& modelDirectory)
    : modelDirectory_(modelDirectory) {
  MountFolder(kModuleFolder, moduleDirectory);
  MountFolder(kModelFolder, modelDirectory);
}

std::vector<std::string> SetupMedium::Models() const {
  std::vector<std::string> models;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(modelDirectory_, error)) {
    if (entry.path().extension() == kDataFileExtension) models.push_back(entry.path().stem().string());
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
