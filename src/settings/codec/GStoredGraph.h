#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ol/persistence/OLPersistence.h"

class GByteInStream;
class MPersistentObject;

// The object library's persistence of one object graph inside a compact settings stream,
// for the records that carry whole objects (font lists, association values of no simpler
// kind). Restoring goes through the library's checked restore: damaged data, or a root the
// caller does not accept, gives nothing and frees whatever was built.
class GStoredGraph {
 public:
  // The bytes of the saved graph; empty when the object could not be saved.
  [[nodiscard]] static std::vector<uint8_t> Save(const MPersistentObject& object);
  // Restores one graph from the stream's position and moves the position past it. Null,
  // with the position unchanged, on failure, for a nil object or a refused root.
  [[nodiscard]] static std::unique_ptr<MPersistentObject> Restore(GByteInStream& in, OLRestoreAcceptFunction accept);
};
