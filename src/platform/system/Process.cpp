#include "platform/system/Process.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

void TerminateProcess(UINT exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(static_cast<int>(exitCode));
}

}  // namespace plat

void ExitProcess(UINT exitCode) { plat::TerminateProcess(exitCode); }
