#include "platform/Handles.h"

#include "platform/LastError.h"
#include "platform/World.h"

BOOL CloseHandle(HANDLE handle) {
  if (plat::World::Current().Handles().Remove(plat::HandleValue(handle))) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
