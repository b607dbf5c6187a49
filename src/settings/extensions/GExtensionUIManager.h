#pragma once

#include <array>
#include <cstdint>

#include "platform/WinTypes.h"
#include "settings/extensions/ExtensionInterface.h"
#include "settings/extensions/GExtensionSet.h"

struct GUIData;

// The built-in extension UI module: hosts the property pages of the add-on extensions
// registered with the printer. It loads each extension's UI module at the first
// (counting) call of a document sheet, keeps it loaded until Destroy, and gives the
// extensions the driver's UI callbacks with itself as their context.
class GExtensionUIManager {
 public:
  GExtensionUIManager() = default;
  ~GExtensionUIManager();
  GExtensionUIManager(const GExtensionUIManager&) = delete;
  GExtensionUIManager& operator=(const GExtensionUIManager&) = delete;

  // The count call (no page array yet) answers the pages the extensions announce; the
  // fill call places their pages from the entry in the low 16 bits of `argument` and
  // answers how many it placed, never writing past the sheet's page count. Device sheets
  // get no pages.
  uint16_t Initialize(GUIData* data, int32_t argument);
  // Every extension's destroy function; the last result, 1 when none ran. The UI modules
  // are unloaded.
  uint16_t Destroy(GUIData* data);
  uint16_t ConfigToSettings(GUIData*) { return 0; }
  uint16_t SettingsToConfig(GUIData*) { return 0; }

  // The UI callbacks: a setting's value from the sheet's settings through the driver's
  // extension manager, and the extensions' settings strings.
  uint16_t GetValue(uint16_t valueId, int16_t* value);
  // 15 for more than 50 characters; 1 when no extension has the identifier or no settings
  // entry belongs to it.
  uint16_t SetExtSettings(const char* text, uint16_t length, const char* identifier);
  const GExtensionSet& Extensions() const { return extensions_; }
  GUIData* CurrentSheet() const { return current_; }

 private:
  struct UIModule {
    KZExtPagesTable table{};
    HMODULE module = nullptr;
  };

  uint16_t CountPages(GUIData& data);
  uint16_t FillPages(GUIData& data, uint16_t start);
  void UnloadModules();

  GUIData* current_ = nullptr;
  GExtensionSet extensions_;
  std::array<UIModule, GExtensionSet::kMaxExtensions> modules_;
};
