#pragma once

#include <cstdint>
#include <vector>

#include "ol/OLBinaryFile.h"
#include "ol/OLPersistence.h"
#include "support/SandboxFileTest.h"

namespace model::test {

using Bytes = std::vector<uint8_t>;

// Saves objects to the test's binary file and restores them from given bytes.
class ModelFileFixture : public plat::test::SandboxFileTest {
 protected:
  Bytes Save(const OLCollectable* object) {
    {
      OLBinaryFile file(path_.c_str(), "wb+");
      OLSaveObjectToFile(file, object);
    }
    return FileBytes();
  }
  template <class T>
  T* Restore(const Bytes& bytes) {
    WriteFileBytes(bytes);
    OLBinaryFile file(path_.c_str(), "rb");
    return ReadPtrFromFile<T>(file);
  }
};

}  // namespace model::test
