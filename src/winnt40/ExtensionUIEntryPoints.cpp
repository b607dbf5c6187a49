// The extension-UI entry points through which the page host asks this module for its
// property pages. Until the pages are in the module it offers none: the interface
// version is answered, every other call answers 0 without touching its argument.
#include "winnt40/EntryPoints.h"

namespace {

constexpr LONG_PTR kInterfaceVersion = 2;

}  // namespace

LONG_PTR UI_INTERFACEVERSION() { return kInterfaceVersion; }
LONG_PTR UI_INITIALIZE(void*, DWORD) { return 0; }
LONG_PTR UI_DESTROY(void*) { return 0; }
LONG_PTR UI_CONFIGTOSETTINGS(void*) { return 0; }
LONG_PTR UI_SETTINGSTOCONFIG(void*) { return 0; }
