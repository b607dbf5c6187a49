#pragma once
// Translation of host (POSIX) failures into the error codes of the Windows calls.

#include "platform/WinTypes.h"

namespace plat {

// The Windows error code for an errno value of a failed host file call.
DWORD WindowsErrorFromErrno(int error);

}  // namespace plat
