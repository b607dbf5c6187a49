#include "platform/system/ProgramStarts.h"

#include <utility>

#include "platform/system/World.h"

namespace plat {

void ProgramStarts::Record(StartedProgram program) {
  std::lock_guard lock(mutex_);
  started_.push_back(std::move(program));
}

std::vector<StartedProgram> ProgramStarts::Started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

}  // namespace plat

UINT WinExec(LPCSTR commandLine, UINT show) {
  constexpr UINT kStarted = 33;
  constexpr UINT kFileNotFound = 2;
  if (commandLine == nullptr || *commandLine == '\0') return kFileNotFound;
  plat::Current<plat::ProgramStarts>().Record({commandLine, show});
  return kStarted;
}
