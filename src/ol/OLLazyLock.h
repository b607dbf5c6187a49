#pragma once

#include <atomic>
#include <cstdint>

// A recursive lock that is made on first use, so that a static instance needs no
// constructor to run before it is entered. Every source file that counts shared objects
// under a lock of its own keeps one static OLLazyLock. The lock is ended when the static
// is destroyed at module exit; an entry after that (a later static's destructor) makes it
// again. Its state lives inside the object and nothing on the heap, so a lock made again
// that late is not lost when the module goes.
//
// Taking a free lock and giving it up are one atomic operation each; the thread that
// holds the lock and enters it again only counts the entry. A thread that finds the lock
// taken sleeps on the state word until the holder's last leave wakes it.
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
  // The states of the word: not made yet (or ended), free, taken, and taken while other
  // threads wait for it.
  static constexpr uint32_t kEnded = 0;
  static constexpr uint32_t kFree = 1;
  static constexpr uint32_t kTaken = 2;
  static constexpr uint32_t kWaitedFor = 3;

  // Makes the lock when it is ended, then takes it, waiting while another thread has it.
  void TakeWhenFree();

  std::atomic<uint32_t> state_{kEnded};
  // The thread that holds the lock (null while no thread does) and how often it entered:
  // only the holder finds its own name here, and only the holder touches the depth.
  std::atomic<const void*> owner_{nullptr};
  uint32_t depth_ = 0;
};
