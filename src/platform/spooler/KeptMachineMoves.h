#pragma once
// The steps of setting a kept machine aside and putting it back: the moves of its entries
// between the state directory and a former-N folder, and each write of the journal and
// removal between them. A move never replaces anything. A test can make one move fail, or
// end the process before a given step as a kill would. A world area: a fresh world fails
// and stops nothing.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace plat {

class KeptMachineMoves {
 public:
  // The status a process ended by StopBeforeStep exits with.
  static constexpr int kStoppedStatus = 75;

  // After `skip` more moves succeed, the next one fails with `error` (an errno value) and
  // moves nothing. An error of 0 clears the plan.
  void FailMove(int error, uint32_t skip = 0);
  // The process ends at once (_exit with kStoppedStatus: nothing is cleaned up, as after
  // SIGKILL) when it is about to take its step numbered `step`, counted from 0 on.
  void StopBeforeStep(uint32_t step);

  // Counts one step, and ends the process if it is the one planned.
  void Step();
  // A step that renames `from` to `to`, which must not exist; the error of a move that
  // failed, which moved nothing.
  [[nodiscard]] std::error_code Move(const std::filesystem::path& from, const std::filesystem::path& to);

  // The move itself, without any fault: for a cleanup that cannot reach the world.
  [[nodiscard]] static std::error_code MoveOnHost(const std::filesystem::path& from,
                                                  const std::filesystem::path& to);

 private:
  std::mutex mutex_;
  int error_ = 0;
  uint32_t skip_ = 0;
  uint32_t steps_ = 0;
  std::optional<uint32_t> stopBefore_;
};

}  // namespace plat
