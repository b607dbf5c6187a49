#include "ol/persistence/OLCreateFunctionCache.h"

#include "ol/persistence/OLFactory.h"

OLCreateFunctionCache::OLCreateFunctionCache() : factoryChanges_(OLFactoryChangeCount()) {}

// The change count is read before the factory is asked: a change after it shows at the
// next restore, which then asks again.
void OLCreateFunctionCache::BeginRestore() {
  const uint64_t changes = OLFactoryChangeCount();
  if (changes == factoryChanges_) return;
  known_.clear();
  lastUsed_ = 0;
  factoryChanges_ = changes;
}

OLCollectable* OLCreateFunctionCache::CreateOther(uint16_t classId) {
  OLCreateFunction create = Listed(classId);
  if (create == nullptr) create = Remembered(classId, OLFactoryCreateFunctionOf(classId));
  return create == nullptr ? nullptr : create();
}

OLCreateFunction OLCreateFunctionCache::Listed(uint16_t classId) {
  for (size_t i = 0; i < known_.size(); ++i) {
    if (known_[i].first != classId) continue;
    lastUsed_ = i;
    return known_[i].second;
  }
  return nullptr;
}

OLCreateFunction OLCreateFunctionCache::Remembered(uint16_t classId, OLCreateFunction create) {
  if (create == nullptr) return nullptr;
  lastUsed_ = known_.size();
  known_.emplace_back(classId, create);
  return create;
}
