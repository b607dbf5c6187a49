#pragma once
// Saving objects into a binary file of the simulated machine and reading them back.

#include <cstdint>
#include <vector>

#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "support/SandboxFileTest.h"

namespace pipeline::test {

class PipelineFileTest : public plat::test::SandboxFileTest {
 protected:
  std::vector<uint8_t> Save(const OLCollectable* object) {
    {
      OLBinaryFile file(path_.c_str(), "wb+");
      OLSaveObjectToFile(file, object);
    }
    return FileBytes();
  }

  // The restored object, or null when the restore failed or gave another class.
  template <class T>
  T* Restore(const std::vector<uint8_t>& bytes) {
    WriteFileBytes(bytes);
    OLBinaryFile file(path_.c_str(), "rb");
    return ReadPtrFromFile<T>(file);
  }
};

// Little-endian words as they stand in a stored layout.
inline void AppendWord(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

inline void AppendShort(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace pipeline::test
