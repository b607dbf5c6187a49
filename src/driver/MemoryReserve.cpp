/*
 * Holds back a block of memory and spends it when an allocation fails. Install sets the
 * new-handler and the block; the handler frees the block, has the driver server release memory and
 * allocates a new block. One lock guards the shared state, and it is let go before each
 * allocation.
 */
#include "driver/MemoryReserve.h"

#include <atomic>
#include <memory>
#include <new>

#include "driver/FatalError.h"
#include "driver/GDriverServerLink.h"
#include "driver/GLockScope.h"
#include "driver/GOSFactory.h"
#include "pipeline/services/GLock.h"

namespace {

struct Reserve {
  std::atomic<GLock*> lock{nullptr};
  size_t size = 0;
  void* block = nullptr;
  bool handlerInstalled = false;
  std::new_handler previous = nullptr;
};

Reserve& State() {
  static Reserve reserve;
  return reserve;
}

// Keeps `block` as the reserve, freeing the one held before.
void Keep(void* block) {
  Reserve& reserve = State();
  GLockScope scope(*reserve.lock.load(), __FILE__, __LINE__);
  ::operator delete(reserve.block);
  reserve.block = block;
}

}  // namespace

void InstallMemoryReserve(size_t size) {
  Reserve& reserve = State();
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return;
  factory->CreateLockOnce(reserve.lock);
  size_t blockSize;
  {
    GLockScope scope(*reserve.lock.load(), __FILE__, __LINE__);
    // Installing twice would record this handler as its own predecessor, and removal could then
    // not restore the earlier one.
    if (!reserve.handlerInstalled) {
      reserve.previous = std::set_new_handler(&MemoryReserveHandler);
      reserve.handlerInstalled = true;
    }
    if (size != 0) reserve.size = size;
    blockSize = reserve.size;
  }
  // Allocated after the scope has ended, because a failing new enters MemoryReserveHandler, which
  // takes the same lock.
  Keep(::operator new(blockSize));
}

void RemoveMemoryReserve() {
  Reserve& reserve = State();
  GLock* lock = reserve.lock.load();
  if (lock == nullptr) return;
  {
    GLockScope scope(*lock, __FILE__, __LINE__);
    if (reserve.handlerInstalled) std::set_new_handler(reserve.previous);
    reserve.handlerInstalled = false;
    reserve.previous = nullptr;
    ::operator delete(reserve.block);
    reserve.block = nullptr;
  }
  // The scope above must have released the lock before it is deleted.
  delete reserve.lock.exchange(nullptr);
}

void MemoryReserveHandler() {
  Reserve& reserve = State();
  size_t blockSize;
  {
    GLockScope scope(*reserve.lock.load(), __FILE__, __LINE__);
    // A null block means the reserve was already given up and not replaced, as when the handler's
    // own allocation fails.
    if (reserve.block == nullptr) FatalError(kFatalCritical, kErrorOutOfMemory, __FILE__, __LINE__);
    ::operator delete(reserve.block);
    reserve.block = nullptr;
    // Copied under the lock because it is used after the lock is let go.
    blockSize = reserve.size;
  }
  // Freeing memory may run destructors that allocate: no lock is held here.
  ReleaseDriverMemory();
  // When this allocation fails it comes back here, where the reserve is now spent.
  Keep(::operator new(blockSize));
}

void ReleaseDriverMemory() {
  GDriverServerLink* server = GDriverServerLink::Installed();
  if (server == nullptr || !server->ReleaseMemory()) {
    FatalError(kFatalCritical, kErrorOutOfMemory, __FILE__, __LINE__);
  }
}

bool HasMemoryReserve() {
  Reserve& reserve = State();
  GLock* lock = reserve.lock.load();
  if (lock == nullptr) return false;
  GLockScope scope(*lock, __FILE__, __LINE__);
  // The answer holds only for the moment of the call, as another thread may spend the block right
  // after.
  return reserve.block != nullptr;
}
