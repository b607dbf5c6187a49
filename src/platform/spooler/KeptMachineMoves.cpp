/*
 * Carries out the renames that set a machine aside or put it back, checking a planned exit and
 * then a planned failure before the host is touched.
 */
#include "platform/spooler/KeptMachineMoves.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace plat {

void KeptMachineMoves::FailMove(int error, uint32_t skip) {
  std::lock_guard lock(mutex_);
  error_ = error;
  skip_ = skip;
}

void KeptMachineMoves::StopBeforeStep(uint32_t step) {
  std::lock_guard lock(mutex_);
  stopBefore_ = step;
  steps_ = 0;
}

void KeptMachineMoves::Step() {
  std::lock_guard lock(mutex_);
  // The counter advances whether or not a stop is planned: with a plan of 2, steps 0 and 1 pass
  // and the third call exits.
  if (stopBefore_ == steps_++) ::_exit(kStoppedStatus);
}

std::error_code KeptMachineMoves::Move(const std::filesystem::path& from, const std::filesystem::path& to) {
  Step();
  {
    std::lock_guard lock(mutex_);
    if (error_ != 0) {
      // The exchange clears the plan as it is used, so one plan fails a single move.
      if (skip_ == 0) return std::error_code(std::exchange(error_, 0), std::generic_category());
      --skip_;
    }
  }
  return MoveOnHost(from, to);
}

std::error_code KeptMachineMoves::MoveOnHost(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The kernel checks for an existing target and renames in one call, so an entry created in
  // between cannot be overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  return std::error_code(errno, std::generic_category());
}

}  // namespace plat
