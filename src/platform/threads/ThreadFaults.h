#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace plat {

// Faults that tests inject into the thread and synchronisation calls, so that the
// failure paths of code built on them can be reached. A world area: a fresh world
// injects nothing.
class ThreadFaults {
 public:
  enum class Kind : uint8_t {
    Wait,          // WaitForSingleObject answers WAIT_FAILED
    Release,       // ReleaseSemaphore answers FALSE and changes no count
    CreateThread,  // CreateThread answers a null handle and starts nothing
  };

  // The next `count` calls of that kind fail, in whichever thread they are made.
  void Fail(Kind kind, uint32_t count);

  // True, using up one fault, when the current call of that kind is to fail.
  [[nodiscard]] bool Take(Kind kind);

 private:
  static constexpr size_t kKindCount = 3;

  std::mutex mutex_;
  std::array<uint32_t, kKindCount> pending_{};
};

}  // namespace plat
