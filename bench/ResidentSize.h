// The process's resident size as the kernel reports it in /proc/self/status, in
// kilobytes. The kernel keeps the largest resident size itself (VmHWM), so a benchmark
// restarts that peak before a run and reads it once after, instead of sampling the size
// inside the timed loop.
#pragma once

#include <fstream>
#include <string>

namespace bench {

inline long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

// Starts a new peak of the resident size at the current size; answers that size.
inline long RestartResidentPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKilobytes("VmRSS");
}

// The largest resident size since the last restart.
inline long ResidentPeakKilobytes() { return StatusKilobytes("VmHWM"); }

}  // namespace bench
