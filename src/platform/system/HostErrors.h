#pragma once
// Translation of host (POSIX) failures into the error codes of the Windows calls, and
// into words for the user.

#include <string>

#include "platform/WinTypes.h"

namespace plat {

// The Windows error code for an errno value of a failed host file call.
DWORD WindowsErrorFromErrno(int error);

// A host failure as a user reads it, with the errno name that a search finds: "the disk
// is full (ENOSPC)" for a full disk or quota, else the C library's text ("Permission
// denied (EACCES)").
std::string HostErrorText(int error);

}  // namespace plat
