#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ol/persistence/OLFactoryEntryById.h"

// The create functions one restore has used, by class id. The first object of a class
// asks the thread's list of create functions, and only when that does not know it the
// factory (under its lock); the next ones of that class are made without either. A
// create function outlives its factory entry, so a class unregistered by another thread
// meanwhile is still made safely by the restore that used it. The thread's list serves
// its later restores while no class is registered or unregistered
// (OLFactoryChangeCount): a change empties it. Unregistered class ids are not remembered.
class OLCreateFunctionCache {
 public:
  // A new object of the class, or null when the class is not registered.
  [[nodiscard]] OLCollectable* Create(uint16_t classId);

 private:
  using Functions = std::vector<std::pair<uint16_t, OLCreateFunction>>;

  OLCreateFunction CreateFunctionFor(uint16_t classId);
  static OLCreateFunction ThreadsCreateFunctionFor(uint16_t classId);
  // The function listed for the class, searched from the one used last; null when none.
  static OLCreateFunction Listed(const Functions& functions, size_t& lastUsed, uint16_t classId);
  // Adds a function found to the list and marks it last used (null is not listed).
  static OLCreateFunction Remembered(Functions& functions, size_t& lastUsed, uint16_t classId,
                                     OLCreateFunction create);

  // Few classes take part in one restore: a short list searched from the class last
  // used beats hashing.
  Functions known_;
  size_t lastUsed_ = 0;
};
