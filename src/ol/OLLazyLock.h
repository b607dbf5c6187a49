#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

// A recursive lock that is created on first use, so that a static instance needs no
// constructor to run before it is entered. Every source file that counts shared objects
// under a lock of its own keeps one static OLLazyLock. The lock is ended when the static
// is destroyed at module exit; an entry after that (a later static's destructor) makes it
// again. It lives inside the object, never on the heap, so a lock made again that late is
// not lost when the module goes.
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
  alignas(std::recursive_mutex) std::byte storage_[sizeof(std::recursive_mutex)];
};
