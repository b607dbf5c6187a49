/*
 * Ties the driver module's setup and teardown to library load and unload; a failed attach answers
 * FALSE, which makes the load fail.
 */
#include "platform/modules/Module.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GDriverModule.h"

BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: return GDriverModule::Attach(module) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH: GDriverModule::Detach(); return TRUE;
    default: return TRUE;
  }
}
