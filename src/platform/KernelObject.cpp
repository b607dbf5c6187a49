/*
 * The base object's wait fails at once, whatever argument is given.
 */
#include "platform/KernelObject.h"

#include "platform/LastError.h"

namespace plat {

DWORD KernelObject::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return kWaitFailed;
}

}  // namespace plat
