#include "ResourceStringCheck.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ModelWalk.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MPersistentObject.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostEntryKind.h"
#include "platform/modules/Modules.h"
#include "platform/modules/ResourceStrings.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

// Where the check mounts the module directory on the simulated machine.
constexpr const char16_t* kMountPoint = u"C:\\ModelgenResourceModules";

// The model's own resource module: its configuration's ResourceModuleFile, or empty.
std::string ModelModule(MPersistentObject& model) {
  std::string module;
  ModelWalk::Visit(model, [&](MPersistentObject* object, int, const std::string&) {
    const auto* text = dynamic_cast<const GStringAttribute*>(object);
    if (module.empty() && text != nullptr && text->Id() == attr::kResourceModuleFile) {
      module.assign(text->Value().Data(), text->Value().Length());
    }
  });
  return module;
}

// Where the module of that name lies on the simulated machine.
std::u16string ModulePath(const std::string& name) {
  return std::u16string(kMountPoint) + u"\\" + plat::FromUtf8(name);
}

// The host file the module of that name was read from (its name spelt as the host spells it).
std::filesystem::path HostFileOf(const std::string& name) {
  const plat::FileSystem& files = plat::Current<plat::FileSystem>();
  const std::optional<plat::WindowsPath> path = files.FullPath(ModulePath(name));
  return path ? files.Locate(*path).hostPath : std::filesystem::path();
}

// A module loaded as data for the length of the check; null when it cannot be read.
class DataModule {
 public:
  explicit DataModule(const std::string& name) {
    module_ = LoadLibraryExW(ModulePath(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~DataModule() {
    if (module_ != nullptr) (void)FreeLibrary(module_);
  }
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  bool Holds(uint16_t id) const {
    WCHAR text[2] = {};
    return LoadStringW(module_, id, text, 2) > 0;
  }

 private:
  HMODULE module_ = nullptr;
};

// Why the module of that name did not load from the directory: it is not there, or what is
// there is no module the check can read (a FIFO or a device is never opened to wait).
std::string WhyNotLoaded(const std::string& name, const std::filesystem::path& directory) {
  const std::string module = "the resource module " + name;
  const std::string kind = plat::HostEntryKind(directory / name);
  if (kind == "nothing") return module + " is not in " + directory.string();
  const std::string in = module + " in " + directory.string();
  return kind == "a file" ? in + " cannot be read as a module" : in + " cannot be read: it is " + kind + ", not a module";
}

}  // namespace

void ResourceStringCheck::Check(MPersistentObject& model, const std::vector<ModelBuilder::StringReference>& strings,
                                Diagnostics& diagnostics) {
  if (strings.empty()) return;
  const std::string modelModule = ModelModule(model);
  if (!plat::Current<plat::FileSystem>().Mount(kMountPoint, moduleDirectory_)) {
    diagnostics.Report(strings.front().at, "the module directory " + moduleDirectory_.string() + " cannot be read: " +
                                               plat::WhyNoFolderCanBeThere(moduleDirectory_).value_or("it does not exist"));
    return;
  }
  std::map<std::string, std::unique_ptr<DataModule>> modules;
  for (const ModelBuilder::StringReference& reference : strings) {
    const std::string& name = reference.module.empty() ? modelModule : reference.module;
    const std::string what = "string " + std::to_string(reference.id);
    if (name.empty()) {
      diagnostics.Report(reference.at, what + " names no module, and the model names no ResourceModuleFile");
      continue;
    }
    auto [entry, added] = modules.try_emplace(name, std::make_unique<DataModule>(name));
    const DataModule& module = *entry->second;
    if (added && module.IsLoaded()) modulesRead_.push_back(HostFileOf(name));
    if (!module.IsLoaded()) {
      if (added) diagnostics.Report(reference.at, WhyNotLoaded(name, moduleDirectory_));
    } else if (!module.Holds(reference.id)) {
      diagnostics.Report(reference.at, what + " is not in the resource module " + name);
    }
  }
}
