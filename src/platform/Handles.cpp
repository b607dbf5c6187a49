#include "platform/Handles.h"

#include "platform/LastError.h"
#include "platform/Threads.h"
#include "platform/World.h"

BOOL CloseHandle(HANDLE handle) {
  // Closing a pseudo handle is allowed and does nothing.
  if (handle == GetCurrentThread() || handle == GetCurrentProcess()) return TRUE;
  if (plat::World::Current().Handles().Remove(plat::HandleValue(handle))) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
