#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "settings/extensions/ExtensionInterface.h"

class GExtensionUIManager;
struct GUIData;

// One entry of a printer's extension UI module list: a module of this module's directory
// that exports the five UI_* functions at interface version 2, or, under the exact name
// "GExtensionUIManager", the built-in manager of the add-on extensions.
class GExtensionUIModule {
 public:
  static constexpr int32_t kInterfaceVersion = 2;

  explicit GExtensionUIModule(const OLWString& name);
  ~GExtensionUIModule();
  GExtensionUIModule(const GExtensionUIModule&) = delete;
  GExtensionUIModule& operator=(const GExtensionUIModule&) = delete;

  // Drops what is held and takes the named module; true when it is usable. An unusable
  // module (not found, no version function, another version, an entry point missing) is
  // unloaded again.
  bool Load(const OLWString& name);
  bool IsLoaded() const;

  // The entry points; 0 when nothing usable is held. The built-in manager answers 0 to the
  // two conversions.
  uint16_t Initialize(GUIData* data, int32_t argument);
  uint16_t Destroy(GUIData* data);
  uint16_t ConfigToSettings(GUIData* data);
  uint16_t SettingsToConfig(GUIData* data);

  const OLWString& Name() const { return name_; }
  int32_t InterfaceVersion() const { return version_; }
  // The built-in manager, or null.
  GExtensionUIManager* Manager() const { return manager_.get(); }

 private:
  void Unload();

  OLWString name_;
  HMODULE module_ = nullptr;
  int32_t version_ = 0;
  std::unique_ptr<GExtensionUIManager> manager_;
  UIInitializeEntry* initialize_ = nullptr;
  UIDataEntry* destroy_ = nullptr;
  UIDataEntry* configToSettings_ = nullptr;
  UIDataEntry* settingsToConfig_ = nullptr;
};
