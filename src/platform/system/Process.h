#pragma once

#include "platform/WinTypes.h"

namespace plat {

// Ends the process at once with the given exit code. Every path that ends the
// process goes through here, so tests can observe it with death tests.
[[noreturn]] void TerminateProcess(UINT exitCode);

}  // namespace plat

[[noreturn]] void ExitProcess(UINT exitCode);
