/*
 * Makes the process-wide converter on demand and keeps it until exit. Instance tries the published
 * pointer first, and only when that is null does it get a lock from the factory and create the
 * converter under it.
 */
#include "driver/GUnicodeConverter.h"

#include <atomic>
#include <memory>

#include "driver/GLockScope.h"
#include "driver/GOSFactory.h"
#include "pipeline/services/GLock.h"

namespace {

// What the accessor keeps for the process's life: the cached converter, which it owns
// (deleted once, at exit), and its lock.
struct ConverterCache {
  std::atomic<GUnicodeConverter*> converter{nullptr};
  std::unique_ptr<GUnicodeConverter> owned;
  std::atomic<GLock*> lock{nullptr};

  // This body runs before the members are destroyed, so the lock goes first and the owned
  // converter after it.
  ~ConverterCache() { delete lock.load(); }
};

ConverterCache& Cache() {
  static ConverterCache cache;
  return cache;
}

}  // namespace

GUnicodeConverter::~GUnicodeConverter() = default;

GUnicodeConverter* GUnicodeConverter::Instance() {
  ConverterCache& cache = Cache();
  if (GUnicodeConverter* converter = cache.converter.load()) return converter;
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return nullptr;
  factory->CreateLockOnce(cache.lock);
  GLock* lock = cache.lock.load();
  if (lock == nullptr) return nullptr;
  const GLockScope scope(*lock, __FILE__, __LINE__);
  // Checked again under the lock, since another thread may have made the converter while this one
  // waited.
  if (cache.converter.load() == nullptr) {
    cache.owned.reset(factory->CreateUnicodeConverter());
    cache.converter.store(cache.owned.get());
  }
  return cache.converter.load();
}
