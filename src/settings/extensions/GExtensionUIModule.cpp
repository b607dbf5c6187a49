/*
 * Gives one interface to two kinds of UI module: a loaded library reached through function
 * pointers, or the built-in manager called directly. Load decides which is held, and each entry
 * point tries the manager first, then the pointer, then answers 0. At most one of module_ and
 * manager_ is set, because Load begins by dropping both.
 */
#include "settings/extensions/GExtensionUIModule.h"

#include "platform/modules/Modules.h"
#include "settings/extensions/ExtensionModules.h"
#include "settings/extensions/GExtensionUIManager.h"

namespace {

constexpr const char16_t* kBuiltInManager = u"GExtensionUIManager";

// The 16-bit answer an entry point gives in its machine word.
uint16_t Answer(LONG_PTR word) { return static_cast<uint16_t>(word); }

}  // namespace

GExtensionUIModule::GExtensionUIModule(const OLWString& name) { (void)Load(name); }

GExtensionUIModule::~GExtensionUIModule() { Unload(); }

void GExtensionUIModule::Unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  // Destroying the manager also frees the extension modules it still holds.
  manager_.reset();
  version_ = 0;
  initialize_ = nullptr;
  destroy_ = nullptr;
  configToSettings_ = nullptr;
  settingsToConfig_ = nullptr;
}

bool GExtensionUIModule::Load(const OLWString& name) {
  Unload();
  // Unload leaves the name alone, so after a failed load Name() still gives the name that was
  // asked for.
  name_ = name;
  if (name == kBuiltInManager) {
    manager_ = std::make_unique<GExtensionUIManager>();
    // version_ stays 0 here, since the built-in manager is not asked for a version.
    return true;
  }
  module_ = ext::LoadFromModuleDirectory(name);
  if (module_ == nullptr) return false;
  auto* version = ext::EntryPoint<UIInterfaceVersionEntry*>(module_, "UI_INTERFACEVERSION");
  version_ = version == nullptr ? 0 : static_cast<int32_t>(version());
  if (version_ == kInterfaceVersion) {
    initialize_ = ext::EntryPoint<UIInitializeEntry*>(module_, "UI_INITIALIZE");
    destroy_ = ext::EntryPoint<UIDataEntry*>(module_, "UI_DESTROY");
    configToSettings_ = ext::EntryPoint<UIDataEntry*>(module_, "UI_CONFIGTOSETTINGS");
    settingsToConfig_ = ext::EntryPoint<UIDataEntry*>(module_, "UI_SETTINGSTOCONFIG");
  }
  // A wrong or missing version left all four pointers null above, so this one test covers that
  // case together with a missing entry point.
  if (initialize_ == nullptr || destroy_ == nullptr || configToSettings_ == nullptr || settingsToConfig_ == nullptr) {
    Unload();
    return false;
  }
  return true;
}

bool GExtensionUIModule::IsLoaded() const { return module_ != nullptr || manager_ != nullptr; }

uint16_t GExtensionUIModule::Initialize(GUIData* data, int32_t argument) {
  if (manager_) return manager_->Initialize(data, argument);
  // Answer keeps the low 16 bits: a word of 0x10001 comes back as 1.
  return initialize_ == nullptr ? 0 : Answer(initialize_(data, static_cast<DWORD>(argument)));
}

uint16_t GExtensionUIModule::Destroy(GUIData* data) {
  if (manager_) return manager_->Destroy(data);
  return destroy_ == nullptr ? 0 : Answer(destroy_(data));
}

uint16_t GExtensionUIModule::ConfigToSettings(GUIData* data) {
  if (manager_) return manager_->ConfigToSettings(data);
  return configToSettings_ == nullptr ? 0 : Answer(configToSettings_(data));
}

uint16_t GExtensionUIModule::SettingsToConfig(GUIData* data) {
  if (manager_) return manager_->SettingsToConfig(data);
  return settingsToConfig_ == nullptr ? 0 : Answer(settingsToConfig_(data));
}
