#include "ol/persistence/OLCreateFunctionCache.h"

#include "ol/persistence/OLFactory.h"

OLCollectable* OLCreateFunctionCache::Create(uint16_t classId) {
  OLCreateFunction create = CreateFunctionFor(classId);
  return create == nullptr ? nullptr : create();
}

OLCreateFunction OLCreateFunctionCache::Listed(const Functions& functions, size_t& lastUsed, uint16_t classId) {
  if (lastUsed < functions.size() && functions[lastUsed].first == classId) return functions[lastUsed].second;
  for (size_t i = 0; i < functions.size(); ++i) {
    if (functions[i].first != classId) continue;
    lastUsed = i;
    return functions[i].second;
  }
  return nullptr;
}

OLCreateFunction OLCreateFunctionCache::Remembered(Functions& functions, size_t& lastUsed, uint16_t classId,
                                                   OLCreateFunction create) {
  if (create == nullptr) return nullptr;
  lastUsed = functions.size();
  functions.emplace_back(classId, create);
  return create;
}

OLCreateFunction OLCreateFunctionCache::CreateFunctionFor(uint16_t classId) {
  if (OLCreateFunction create = Listed(known_, lastUsed_, classId)) return create;
  return Remembered(known_, lastUsed_, classId, ThreadsCreateFunctionFor(classId));
}

// The change count is read before the factory is asked: a change after it shows at the
// next lookup, which then asks again.
OLCreateFunction OLCreateFunctionCache::ThreadsCreateFunctionFor(uint16_t classId) {
  thread_local uint64_t factoryChanges = 0;
  thread_local Functions functions;
  thread_local size_t lastUsed = 0;
  const uint64_t changes = OLFactoryChangeCount();
  if (changes != factoryChanges) {
    functions.clear();
    lastUsed = 0;
    factoryChanges = changes;
  }
  if (OLCreateFunction create = Listed(functions, lastUsed, classId)) return create;
  return Remembered(functions, lastUsed, classId, OLFactoryCreateFunctionOf(classId));
}
