/*
 * The default wait never blocks: it fails at once and leaves ERROR_INVALID_HANDLE as the reason.
 */
#include "platform/system/KernelObject.h"

#include "platform/system/LastError.h"

namespace plat {

DWORD KernelObject::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return kWaitFailed;
}

}  // namespace plat
