#pragma once
// The moves of a kept machine's entries between its state directory and a former-N folder:
// setting a machine aside and putting it back. A move never replaces anything, and a test
// can make one fail. A world area: a fresh world fails none.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace plat {

class KeptMachineMoves {
 public:
  // After `skip` more moves succeed, the next one fails with `error` (an errno value) and
  // moves nothing. An error of 0 clears the plan.
  void FailMove(int error, uint32_t skip = 0);

  // Renames `from` to `to`, which must not exist; the error of a move that failed, which
  // moved nothing.
  [[nodiscard]] std::error_code Move(const std::filesystem::path& from, const std::filesystem::path& to);

  // The move itself, without any fault: for a cleanup that cannot reach the world.
  [[nodiscard]] static std::error_code MoveOnHost(const std::filesystem::path& from,
                                                  const std::filesystem::path& to);

 private:
  std::mutex mutex_;
  int error_ = 0;
  uint32_t skip_ = 0;
};

}  // namespace plat
