#pragma once

#include "platform/WinTypes.h"

// Closes a kernel-object handle; FALSE with ERROR_INVALID_HANDLE when it is not open.
BOOL CloseHandle(HANDLE handle);
