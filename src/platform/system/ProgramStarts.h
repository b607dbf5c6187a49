#pragma once
// Starting other programs. No program runs on the simulated machine: every start is
// recorded with its command line and show command, for tests and hosts to read.

#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

struct StartedProgram {
  std::string commandLine;  // as the caller gave it, in the ANSI code page
  UINT show;
};

class ProgramStarts {
 public:
  void Record(StartedProgram program);
  std::vector<StartedProgram> Started() const;

 private:
  mutable std::mutex mutex_;
  std::vector<StartedProgram> started_;
};

}  // namespace plat

// Records the start and answers 33 (a value above 31: started); an empty or missing
// command line answers ERROR_FILE_NOT_FOUND (2), as for a program that does not exist.
UINT WinExec(LPCSTR commandLine, UINT show);
