#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "support/SandboxFileTest.h"

namespace model::test {

using Bytes = std::vector<uint8_t>;

// Little-endian builders for the bytes a test expects in a stored object.
inline void Put16(Bytes& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}
inline void Put32(Bytes& bytes, uint32_t value) {
  Put16(bytes, static_cast<uint16_t>(value));
  Put16(bytes, static_cast<uint16_t>(value >> 16));
}
// Overwrites the 4 bytes at `at` of stored bytes with a little-endian value.
inline void PutWord(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
// A string as a binary file stores it: its 4-byte length and its characters.
inline void PutText(Bytes& bytes, const char* text) {
  const std::string s(text);
  Put32(bytes, static_cast<uint32_t>(s.size()));
  bytes.insert(bytes.end(), s.begin(), s.end());
}

// The bytes of an object saved inside a graph: its stored size without the file magic.
inline uint32_t SizeInsideAGraph(const OLCollectable& object) { return object.RecursiveStoredSize() - 4; }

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

  // Every made object takes in a file exactly its RecursiveStoredSize, comes back
  // equivalent, and saves again to the same bytes.
  template <class Makers>
  void ExpectFileRoundTripsWithMatchingStoredSize(const Makers& makers) {
    for (const auto& make : makers) {
      std::unique_ptr<MPersistentObject> object(make());
      SCOPED_TRACE(object->ClassId());
      const Bytes bytes = Save(object.get());
      EXPECT_EQ(bytes.size(), object->RecursiveStoredSize());
      std::unique_ptr<MPersistentObject> restored(Restore<MPersistentObject>(bytes));
      ASSERT_NE(restored, nullptr);
      EXPECT_TRUE(restored->IsEquivalentTo(object.get()));
      EXPECT_EQ(Save(restored.get()), bytes);
    }
  }
};

}  // namespace model::test
