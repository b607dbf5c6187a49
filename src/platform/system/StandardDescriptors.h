#pragma once
// The three standard descriptors of a host program, which its caller may have closed
// (`drvhost ... >&-`). The system gives the lowest free number to the next file a program
// opens, so a closed standard output would become the first file the run opens (a kept
// machine's lock, a state being saved, an output's temporary), and the report, or a job
// written onto /dev/stdout, would land in that file. Each closed one is therefore held by
// the null device opened for reading only: a write onto it fails with EBADF, as it does on a
// closed descriptor (so a report that cannot be written still fails the run), a read finds
// the end at once, and no file the run opens can take its number.

namespace plat {

class StandardDescriptors {
 public:
  // Holds every closed one of descriptors 0, 1 and 2. Call it first in main, before any
  // file is opened. False when the null device cannot be opened; the run should not go on.
  [[nodiscard]] static bool HoldTheClosedOnes();
};

}  // namespace plat
