#include "ol/persistence/OLCreateFunctionCache.h"

#include "ol/persistence/OLFactory.h"

OLCollectable* OLCreateFunctionCache::Create(uint16_t classId) {
  OLCreateFunction create = CreateFunctionFor(classId);
  return create == nullptr ? nullptr : create();
}

OLCreateFunction OLCreateFunctionCache::CreateFunctionFor(uint16_t classId) {
  if (lastUsed_ < known_.size() && known_[lastUsed_].first == classId) return known_[lastUsed_].second;
  for (size_t i = 0; i < known_.size(); ++i) {
    if (known_[i].first != classId) continue;
    lastUsed_ = i;
    return known_[i].second;
  }
  OLCreateFunction create = OLFactoryCreateFunctionOf(classId);
  if (create == nullptr) return nullptr;
  lastUsed_ = known_.size();
  known_.emplace_back(classId, create);
  return create;
}
