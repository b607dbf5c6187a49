#pragma once
// The descriptors a host program was given, and the three standard ones, which its caller may
// have closed (`drvhost ... >&-`). The system gives the lowest free number to the next file a
// program opens, so a closed standard output would become the first file the run opens (a
// kept machine's lock, a state being saved, an output's temporary), and the report, or a job
// written onto /dev/stdout, would land in that file. Each closed one is therefore held by
// the null device opened for reading only: a write onto it fails with EBADF, as it does on a
// closed descriptor (so a report that cannot be written still fails the run), a read finds
// the end at once, and no file the run opens can take its number. Which of them were closed
// is remembered, so that a report that cannot be written says so.
//
// The descriptors open when the program started are remembered too: an output a user names
// through a descriptor (/dev/fd/3) is one the caller gave, never a file the run opened
// itself (a kept machine's lock) that took a number the caller left free.

#include <string>

namespace plat {

class StandardDescriptors {
 public:
  // Notes the descriptors the program was given and holds every closed one of descriptors
  // 0, 1 and 2. Call it first in main, before any file is opened. False when the null device
  // cannot be opened; the run should not go on.
  [[nodiscard]] static bool HoldTheClosedOnes();
  // Whether the standard descriptor was closed when the program started (held since).
  [[nodiscard]] static bool WasClosed(int descriptor);
  // Whether the descriptor was open when the program started; every one is taken as given
  // where HoldTheClosedOnes was never called (a test program).
  [[nodiscard]] static bool WasGiven(int descriptor);
  // Why bytes could not be written onto the standard descriptor (1 or 2) after a write
  // answered `error` (0 when the stream did not tell): "standard output is closed", "it is a
  // pipe whose reader has gone", or the error's own text.
  [[nodiscard]] static std::string WhyNotWritten(int descriptor, int error);
};

}  // namespace plat
