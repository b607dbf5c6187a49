#include "model/records/GRecordMemory.h"

#include <cstdint>
#include <new>

#include "model/records/GRecord.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Z410_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define Z410_ADDRESS_SANITIZER 1
#endif
#ifdef Z410_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {


// Enough for the records of a few pages' indexes.
constexpr uint32_t kMostKeptSlots = 4096;

struct FreeSlot {
  FreeSlot* next;
};

static_assert(sizeof(GRecord) >= sizeof(FreeSlot) && alignof(GRecord) >= alignof(FreeSlot));

// A kept slot's bytes past its link are marked unaddressable while it waits, so that a
// use of a record after its release is still reported by the address sanitizer when one
// is built in. The link stays readable: the leak checker follows the chain through it.
void MarkWaiting(void* slot) {
#ifdef Z410_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(slot) + sizeof(FreeSlot), sizeof(GRecord) - sizeof(FreeSlot));
#else
  static_cast<void>(slot);
#endif
}

void MarkInUse(void* slot) {
#ifdef Z410_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(slot) + sizeof(FreeSlot), sizeof(GRecord) - sizeof(FreeSlot));
#else
  static_cast<void>(slot);
#endif
}

// Trivially destructible, so that it stays usable after the thread's other objects are
// gone: a record given back by a static's destructor at exit finds the cache closed.
struct KeptSlots {
  FreeSlot* first = nullptr;
  uint32_t count = 0;
  bool closerRegistered = false;
  bool closed = false;
};

thread_local KeptSlots kept;

// Frees the kept slots when the thread ends and closes the cache to later gifts.
struct KeptSlotsCloser {
  KeptSlotsCloser() = default;
  KeptSlotsCloser(const KeptSlotsCloser&) = delete;
  KeptSlotsCloser& operator=(const KeptSlotsCloser&) = delete;
  ~KeptSlotsCloser() {
    kept.closed = true;
    while (kept.first != nullptr) {
      FreeSlot* slot = kept.first;
      MarkInUse(slot);
      kept.first = slot->next;
      ::operator delete(slot);
    }
    kept.count = 0;
  }
};

thread_local KeptSlotsCloser closer;

bool KeepsSlot() {
  if (kept.closed || kept.count == kMostKeptSlots) return false;
  if (!kept.closerRegistered) {
    // The first use of the closer on this thread arranges its destructor.
    static_cast<void>(&closer);
    kept.closerRegistered = true;
  }
  return true;
}

}  // namespace

void* GRecordMemory::Take(size_t size) {
  if (size != sizeof(GRecord) || kept.first == nullptr) return ::operator new(size);
  FreeSlot* slot = kept.first;
  MarkInUse(slot);
  kept.first = slot->next;
  --kept.count;
  return slot;
}

void GRecordMemory::GiveBack(void* memory, size_t size) noexcept {
  if (memory == nullptr) return;
  if (size != sizeof(GRecord) || !KeepsSlot()) {
    ::operator delete(memory);
    return;
  }
  kept.first = new (memory) FreeSlot{kept.first};
  ++kept.count;
  MarkWaiting(memory);
}
