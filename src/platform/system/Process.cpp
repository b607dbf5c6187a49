#include "platform/system/Process.h"

#include <cstdio>
#include <cstdlib>

#include "platform/system/InterruptCleanup.h"

namespace plat {

void TerminateProcess(UINT exitCode) {
  // A run whose interruption's cleanup is under way is ended by that cleanup, once done.
  InterruptCleanup::LetTheCleanupEndTheProcess();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(static_cast<int>(exitCode));
}

}  // namespace plat

void ExitProcess(UINT exitCode) { plat::TerminateProcess(exitCode); }
