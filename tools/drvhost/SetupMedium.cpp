#include "SetupMedium.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <system_error>

#include "FileArgument.h"
#include "HostFailure.h"
#include "MediumCatalogue.h"
#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostEntryKind.h"
#include "platform/files/WorldFolder.h"
#include "platform/system/HostErrors.h"
#include "platform/system/World.h"
#include "platform/text/NameCase.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kModuleFolder = u"E:\\DRIVER\\";
constexpr std::u16string_view kModelFolder = u"E:\\MODELS\\";
constexpr std::string_view kDataFileExtension = ".gpd";

HostFailure MissingFolder(const fs::path& hostDirectory) {
  return HostFailure("mounting the installation medium", hostDirectory.string(),
                     plat::WhyNoFolderCanBeThere(hostDirectory)
                         .value_or("the directory does not exist; build the driver module and the models first"));
}

void RequireFolder(const fs::path& hostDirectory) {
  std::error_code error;
  if (!fs::is_directory(hostDirectory, error)) throw MissingFolder(hostDirectory);
}

void MountFolder(std::u16string_view folder, const fs::path& hostDirectory) {
  const std::u16string prefix(folder.substr(0, folder.size() - 1));
  if (!plat::Current<plat::FileSystem>().Mount(prefix, hostDirectory)) throw MissingFolder(hostDirectory);
}

// The entry of that name in the host directory, letter case ignored as the machine's file
// calls ignore it; none when there is none.
std::optional<fs::path> EntryNamed(const fs::path& hostDirectory, std::u16string_view name) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(hostDirectory, error)) {
    if (plat::EqualsNoCase(plat::FromUtf8(entry.path().filename().string()), name)) return entry.path();
  }
  return std::nullopt;
}

// Every file an install takes from the medium is a regular file of at most the size its
// kind allows: a folder of its name holds no bytes to place, a FIFO would hold its reader
// until a writer came, and a file larger than any of its kind is no such file (copying it
// would fill the state's disk).
void RequireMediumFile(const fs::path& file, const std::string& doing, FileArgument::Input kind) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    throw HostFailure(doing, file.string(), "not a regular file: " + plat::HostEntryKind(file));
  }
  FileArgument::RefuseUnreadable(file.string(), kind);
}

// The helper modules (of `helpers`) the module directory holds, each checked to be a file an
// install can take.
std::vector<std::u16string> HelperModulesIn(const fs::path& moduleDirectory, const std::vector<std::u16string>& helpers) {
  std::vector<std::u16string> held;
  for (const std::u16string& helper : helpers) {
    const std::optional<fs::path> entry = EntryNamed(moduleDirectory, helper);
    if (!entry) continue;
    RequireMediumFile(*entry, "installing the driver", FileArgument::Input::Module);
    held.push_back(helper);
  }
  return held;
}

// Where the checked copies of the medium's folders lie in the run's work folder.
constexpr std::string_view kModuleCopies = "modules";
constexpr std::string_view kModelCopies = "models";

fs::path MakeCopyFolder(const fs::path& work, std::string_view name) {
  const fs::path folder = work / name;
  std::error_code error;
  if (!fs::create_directory(folder, error)) {
    throw HostFailure("copying the installation medium", folder.string(),
                      "the folder cannot be made: " + error.message() + "; nothing was installed");
  }
  return folder;
}

// Reads the file of the medium once into its copy in `copies`, and checks the bytes read
// against the folder's catalogue.
void TakeCheckedCopy(const MediumCatalogue& catalogue, const fs::path& file, const fs::path& copies,
                     FileArgument::Input kind) {
  catalogue.RequireListed(file, [&] {
    return FileArgument::CopyWithDigest(file.string(), kind, copies / file.filename());
  });
}

// The catalogue of a folder of the medium, found by name as its files are.
MediumCatalogue CatalogueOf(const fs::path& hostDirectory) {
  const std::optional<fs::path> catalogue = EntryNamed(hostDirectory, plat::FromUtf8(MediumCatalogue::kFileName));
  if (!catalogue) {
    throw HostFailure("checking the installation medium against its catalogue",
                      (hostDirectory / MediumCatalogue::kFileName).string(),
                      "the folder holds no catalogue of its files' digests (the build writes one beside the files it "
                      "makes), so none of its files can be shown to be the build's; nothing was installed");
  }
  return MediumCatalogue::Read(*catalogue);
}

// The catalogue of a folder of the medium; none when the folder holds none (which
// TakeCheckedCopies refuses, once each file has been checked for what it is).
std::optional<MediumCatalogue> CatalogueIfAny(const fs::path& hostDirectory) {
  if (!EntryNamed(hostDirectory, plat::FromUtf8(MediumCatalogue::kFileName))) return std::nullopt;
  return CatalogueOf(hostDirectory);
}

// A file the folder's catalogue lists, which the build made there, must still be there: an
// install without it would place a driver whose printers cannot print (the print module)
// or show their pages (the resource module).
void RequireListedFileThere(const MediumCatalogue& catalogue, const fs::path& hostDirectory, std::string_view name) {
  const MediumCatalogue::Entry* const entry = catalogue.Find(name);
  if (entry == nullptr || EntryNamed(hostDirectory, plat::FromUtf8(name))) return;
  throw HostFailure("checking the installation medium against its catalogue", (hostDirectory / entry->name).string(),
                    "the medium's catalogue " + (hostDirectory / MediumCatalogue::kFileName).string() +
                        " lists it as a file the build made there, and it is not on the medium; nothing was installed");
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
  const std::optional<fs::path> driverModule = EntryNamed(moduleDirectory_, kDriverModule);
  if (!driverModule) {
    throw HostFailure("installing the driver", (moduleDirectory_ / plat::ToUtf8(kDriverModule)).string(),
                      "the driver module is not on the installation medium; build the target Z410UI first");
  }
  RequireMediumFile(*driverModule, "installing the driver", FileArgument::Input::Module);
  helpers_ = HelperModulesIn(moduleDirectory_, HelperModules());
  if (Models().empty()) {
    throw HostFailure("choosing the models", modelDirectory_.string(),
                      "the installation medium holds no driver data file (*" + std::string(kDataFileExtension) + ")");
  }
}

void SetupMedium::Mount() const {
  if (!copies_) throw HostFailure("mounting the installation medium", moduleDirectory_.string(), "no file of it was taken");
  MountFolder(kModuleFolder, copies_->Path() / kModuleCopies);
  MountFolder(kModelFolder, copies_->Path() / kModelCopies);
}

std::vector<std::string> SetupMedium::Models() const {
  std::vector<std::string> models;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(modelDirectory_, error)) {
    // Every file of the extension is a model: one that is no regular file (a FIFO, a
    // folder) is refused by name when it is chosen, before a byte of it is read.
    if (entry.path().extension() == kDataFileExtension) models.push_back(entry.path().stem().string());
  }
  std::sort(models.begin(), models.end());
  return models;
}

void SetupMedium::RequireModel(const std::string& model) const {
  const std::vector<std::string> models = Models();
  if (std::find(models.begin(), models.end(), model) == models.end()) {
    std::string known;
    for (const std::string& name : models) known += (known.empty() ? "" : ", ") + name;
    throw HostFailure("choosing the model", model,
                      "no driver data file " + model + std::string(kDataFileExtension) + " in " +
                          modelDirectory_.string() + " (models there: " + (known.empty() ? "none" : known) + ")");
  }
  RequireMediumFile(modelDirectory_ / (model + std::string(kDataFileExtension)), "choosing the model",
                    FileArgument::Input::DriverDataFile);
}

std::u16string SetupMedium::ModelFile(const std::string& model) const {
  if (std::find(modelsTaken_.begin(), modelsTaken_.end(), model) == modelsTaken_.end()) {
    throw HostFailure("choosing the model", model, "its driver data file was not taken from the installation medium");
  }
  return std::u16string(kModelFolder) + plat::FromUtf8(model + std::string(kDataFileExtension));
}

void SetupMedium::TakeCheckedCopies(const std::vector<std::string>& models) {
  auto copies = std::make_unique<const plat::HostWorkFolder>("medium-");
  if (copies->Path().empty()) {
    throw HostFailure("copying the installation medium", plat::WorldFolder::DefaultBase().string(),
                      "no work folder can be made there: " + plat::HostErrorText(copies->Error()));
  }
  const fs::path moduleCopies = MakeCopyFolder(copies->Path(), kModuleCopies);
  const fs::path modelCopies = MakeCopyFolder(copies->Path(), kModelCopies);
  const MediumCatalogue modules = CatalogueOf(moduleDirectory_);
  std::vector<std::u16string> placed = helpers_;
  placed.insert(placed.begin(), kDriverModule);
  for (const std::u16string& module : placed) {
    const fs::path file = EntryNamed(moduleDirectory_, module).value_or(moduleDirectory_ / plat::ToUtf8(module));
    TakeCheckedCopy(modules, file, moduleCopies, FileArgument::Input::Module);
  }
  const MediumCatalogue dataFiles = CatalogueOf(modelDirectory_);
  for (const std::string& model : models) {
    TakeCheckedCopy(dataFiles, modelDirectory_ / (model + std::string(kDataFileExtension)), modelCopies,
                    FileArgument::Input::DriverDataFile);
  }
  copies_ = std::move(copies);
  modelsTaken_ = models;
}

std::vector<std::string> SetupMedium::ListedModels() const {
  std::vector<std::string> models;
  const std::optional<MediumCatalogue> dataFiles = CatalogueIfAny(modelDirectory_);
  if (!dataFiles) return models;
  for (const MediumCatalogue::Entry& entry : dataFiles->Entries()) {
    const fs::path name(entry.name);
    if (name.extension() == kDataFileExtension) models.push_back(name.stem().string());
  }
  return models;
}

void SetupMedium::RequireListedFilesThere(const std::vector<std::string>& models) const {
  if (const std::optional<MediumCatalogue> modules = CatalogueIfAny(moduleDirectory_)) {
    for (const std::u16string& helper : HelperModules()) {
      RequireListedFileThere(*modules, moduleDirectory_, plat::ToUtf8(helper));
    }
  }
  if (const std::optional<MediumCatalogue> dataFiles = CatalogueIfAny(modelDirectory_)) {
    for (const std::string& model : models) {
      RequireListedFileThere(*dataFiles, modelDirectory_, model + std::string(kDataFileExtension));
    }
  }
}

std::string SetupMedium::HostPathOf(std::u16string_view windowsPath) const {
  for (const auto& [folder, hostDirectory] : {std::pair(kModuleFolder, &moduleDirectory_),
                                              std::pair(kModelFolder, &modelDirectory_)}) {
    if (windowsPath.substr(0, folder.size()) == folder) {
      return (*hostDirectory / plat::ToUtf8(windowsPath.substr(folder.size()))).string();
    }
  }
  const plat::FileSystem& files = plat::Current<plat::FileSystem>();
  const std::optional<plat::WindowsPath> full = files.FullPath(windowsPath);
  return full ? files.Locate(*full).hostPath.string() : plat::ToUtf8(windowsPath);
}

std::u16string SetupMedium::ModuleFile(std::u16string_view module) const {
  return std::u16string(kModuleFolder) + std::u16string(module);
}

bool SetupMedium::Holds(const std::u16string& windowsPath) {
  return GetFileAttributesW(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}
