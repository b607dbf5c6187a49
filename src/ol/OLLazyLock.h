#pragma once

#include <atomic>
#include <mutex>

// A recursive lock that is created on first use, so that a static instance needs no
// constructor to run before it is entered. Every source file that counts shared objects
// under a lock of its own keeps one static OLLazyLock. The lock is deleted when the
// static is destroyed at module exit; an entry after that creates it again.
class OLLazyLock {
 public:
  constexpr OLLazyLock() = default;
  OLLazyLock(const OLLazyLock&) = delete;
  OLLazyLock& operator=(const OLLazyLock&) = delete;
  ~OLLazyLock();

  void Enter();
  void Leave();
  bool IsInitialized() const;

  // Holds the lock for the lifetime of the scope.
  class Holder {
   public:
    explicit Holder(OLLazyLock& lock) : lock_(lock) { lock_.Enter(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { lock_.Leave(); }

   private:
    OLLazyLock& lock_;
  };

 private:
  std::recursive_mutex& Mutex();

  std::mutex creation_;
  std::atomic<std::recursive_mutex*> mutex_{nullptr};
};
