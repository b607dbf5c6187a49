#include "platform/system/Handles.h"

#include "platform/files/FileObject.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/threads/Threads.h"

BOOL CloseHandle(HANDLE handle) {
  // Closing a pseudo handle is allowed and does nothing.
  if (handle == GetCurrentThread() || handle == GetCurrentProcess()) return TRUE;
  plat::HandleTable& handles = plat::World::Current().Handles();
  auto file = handles.Lookup<plat::FileObject>(plat::HandleValue(handle));
  if (!handles.Remove(plat::HandleValue(handle))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A file reports its close: data the system could not write shows up here. A call
  // still using the file (another thread's) leaves the close to the last user.
  return !file || file.use_count() > 1 || file->Close() ? TRUE : FALSE;
}
