// The extension-UI entry points through which the page host asks this module for its
// property pages, as it asks every extension UI module.
#include "platform/modules/OrdinalExports.h"
#include "settings/extensions/GUIData.h"
#include "ui/controls/GModulePages.h"
#include "winnt40/EntryPoints.h"

// The five entry points by ordinal: 97 to 101 stand for them alone, 117 to 121 are the
// ordinals of their named exports.
extern "C" const plat::OrdinalExport PlatOrdinalExports[] = {
    {97, "UI_INTERFACEVERSION"}, {98, "UI_INITIALIZE"},  {99, "UI_DESTROY"},
    {100, "UI_CONFIGTOSETTINGS"}, {101, "UI_SETTINGSTOCONFIG"}, {117, "UI_CONFIGTOSETTINGS"},
    {118, "UI_DESTROY"},          {119, "UI_INITIALIZE"},       {120, "UI_INTERFACEVERSION"},
    {121, "UI_SETTINGSTOCONFIG"}, {0, nullptr},
};

LONG_PTR UI_INTERFACEVERSION() { return GModulePages::kInterfaceVersion; }
LONG_PTR UI_INITIALIZE(GUIData* data, DWORD argument) {
  return GModulePages::Initialize(data, static_cast<int32_t>(argument));
}
LONG_PTR UI_DESTROY(GUIData* data) { return GModulePages::Destroy(data); }
LONG_PTR UI_CONFIGTOSETTINGS(GUIData* data) { return GModulePages::ConfigToSettings(data); }
LONG_PTR UI_SETTINGSTOCONFIG(GUIData*) { return 0; }
