#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ol/persistence/OLFactoryEntryById.h"

// The create functions one restore has used, by class id. The first object of a class
// asks the factory (under its lock); the next ones of that class are made without it. A
// create function outlives its factory entry, so a class unregistered by another thread
// meanwhile is still made safely. Unregistered class ids are not remembered.
class OLCreateFunctionCache {
 public:
  // A new object of the class, or null when the class is not registered.
  [[nodiscard]] OLCollectable* Create(uint16_t classId);

 private:
  OLCreateFunction CreateFunctionFor(uint16_t classId);

  // Few classes take part in one restore: a short list searched from the class last
  // used beats hashing.
  std::vector<std::pair<uint16_t, OLCreateFunction>> known_;
  size_t lastUsed_ = 0;
};
