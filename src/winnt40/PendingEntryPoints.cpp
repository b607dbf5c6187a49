// Entry points whose behaviour belongs to the property-sheet pages and the extension
// settings exchange. Until those are in the module, each answers its failure value (the
// page count 0, status 1, or status 5 for an interface or change that is not offered)
// without touching its arguments.
#include "winnt40/EntryPoints.h"

namespace {

constexpr LONG_PTR kInterfaceVersion = 2;
constexpr WORD kStatusFailed = 1;
constexpr WORD kStatusNotOffered = 5;

}  // namespace

LONG_PTR UI_INTERFACEVERSION() { return kInterfaceVersion; }
LONG_PTR UI_INITIALIZE(void*, DWORD) { return 0; }
LONG_PTR UI_DESTROY(void*) { return 0; }
LONG_PTR UI_CONFIGTOSETTINGS(void*) { return 0; }
LONG_PTR UI_SETTINGSTOCONFIG(void*) { return 0; }

WORD KZDrv_QueryInterface(WORD, LPVOID) { return kStatusNotOffered; }
WORD KZDrv_UIGetValue(WORD, WORD*, LPVOID) { return kStatusFailed; }
WORD KZDrv_UIGetExtSettings(LPSTR, WORD, LPCSTR, LPVOID) { return kStatusFailed; }
WORD KZDrv_UISetExtSettings(LPCSTR, WORD, LPCSTR, LPVOID) { return kStatusFailed; }
WORD KZDrv_GetExtSettings(LPSTR, WORD, LPCSTR, LPVOID) { return kStatusFailed; }
// Settings cannot be changed while a job prints.
WORD KZDrv_SetExtSettings(LPCSTR, WORD, LPCSTR, LPVOID) { return kStatusNotOffered; }
WORD KZDrv_GetValue(WORD, WORD*, LPVOID) { return kStatusFailed; }
