#pragma once
// Persistable classes for the collection and persistence tests, registered with the
// class factory like every library class. Each counts its live objects, so that a test
// can tell that a failed restore freed everything it created.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "ol/collections/OLCollectable.h"
#include "ol/collections/OLIdentitySet.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "support/TestClassIds.h"

namespace ol::test {

// Live objects of the counted test classes.
std::atomic<int>& LiveCounter();
inline int LiveObjects() { return LiveCounter().load(); }

class Counted : public OLCollectable {
 public:
  Counted() { ++LiveCounter(); }
  Counted(const Counted& other) : OLCollectable(other) { ++LiveCounter(); }
  ~Counted() override { --LiveCounter(); }
};

// A leaf with one 32-bit value, equal to leaves of the same value and hashed by it.
class Leaf : public Counted {
 public:
  static constexpr uint16_t kClassId = 0x7EEA;
  static_assert(plat::test::IsTestClassId(kClassId));
  explicit Leaf(int32_t value = 0) : value(value) {}
  uint16_t ClassId() const override { return kClassId; }
  OLCollectable* CreateCopy() const override { return new Leaf(*this); }
  uint32_t StoredSize() const override { return OLCollectable::StoredSize() + 4; }
  uint32_t HashValue() const override { return static_cast<uint32_t>(value); }
  bool IsEqualTo(const OLCollectable* other) const override {
    auto* leaf = dynamic_cast<const Leaf*>(other);
    return leaf != nullptr && leaf->value == value;
  }
  void SaveToStream(OLOutStream& stream) const override {
    OLCollectable::SaveToStream(stream);
    stream.Put(value);
  }
  void SaveToFile(OLBinaryFile& file) const override {
    OLCollectable::SaveToFile(file);
    file.WriteValue(value);
  }
  void RestoreFromStream(OLInStream& stream) override {
    OLCollectable::RestoreFromStream(stream);
    stream.Get(value);
  }
  void RestoreFromFile(OLBinaryFile& file) override {
    OLCollectable::RestoreFromFile(file);
    file.ReadValue(value);
  }
  int32_t value;
};

// A node holding a value and a list of children (not owned), each saved through the
// object-graph save: children may be shared, null, or the node itself.
class Node : public Counted {
 public:
  static constexpr uint16_t kClassId = 0x7E03;
  static_assert(plat::test::IsTestClassId(kClassId));
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override {
    uint32_t size = OLCollectable::StoredSize() + 8;
    for (const OLCollectable* child : children) size += (child ? child : OLNilObject())->RecursiveStoredSize();
    return size;
  }
  void SaveToStream(OLOutStream& stream) const override {
    OLCollectable::SaveToStream(stream);
    stream.Put(value);
    stream.Put(static_cast<uint32_t>(children.size()));
    for (const OLCollectable* child : children) OLSaveObject(stream, child);
  }
  void SaveToFile(OLBinaryFile& file) const override {
    OLCollectable::SaveToFile(file);
    file.WriteValue(value);
    file.WriteValue(static_cast<uint32_t>(children.size()));
    for (const OLCollectable* child : children) OLSaveObjectToFile(file, child);
  }
  void RestoreFromStream(OLInStream& stream) override {
    OLCollectable::RestoreFromStream(stream);
    uint32_t count = 0;
    stream.Get(value);
    stream.Get(count);
    RestoreChildren(stream, count);
  }
  void RestoreFromFile(OLBinaryFile& file) override {
    OLCollectable::RestoreFromFile(file);
    uint32_t count = 0;
    file.ReadValue(value);
    file.ReadValue(count);
    RestoreChildren(file, count);
  }
  int32_t value = 0;
  std::vector<OLCollectable*> children;

 private:
  template <class Medium>
  void RestoreChildren(Medium& medium, uint32_t count) {
    children.clear();
    for (uint32_t i = 0; i < count; ++i) {
      OLCollectable* child = nullptr;
      if (!OLTryRestoreObject(medium, child)) return;
      children.push_back(child);
    }
  }
};

// Saves its child twice and then a null pointer, nothing else.
class Example : public Counted {
 public:
  static constexpr uint16_t kClassId = 0x7E02;
  static_assert(plat::test::IsTestClassId(kClassId));
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override {
    return OLCollectable::StoredSize() + 2 * (child ? child : OLNilObject())->RecursiveStoredSize() +
           OLNilObject()->RecursiveStoredSize();
  }
  void SaveToStream(OLOutStream& stream) const override {
    OLCollectable::SaveToStream(stream);
    OLSaveObject(stream, child);
    OLSaveObject(stream, child);
    OLSaveObject(stream, nullptr);
  }
  void SaveToFile(OLBinaryFile& file) const override {
    OLCollectable::SaveToFile(file);
    OLSaveObjectToFile(file, child);
    OLSaveObjectToFile(file, child);
    OLSaveObjectToFile(file, nullptr);
  }
  void RestoreFromStream(OLInStream& stream) override {
    OLCollectable::RestoreFromStream(stream);
    ReadThree(stream);
  }
  void RestoreFromFile(OLBinaryFile& file) override {
    OLCollectable::RestoreFromFile(file);
    ReadThree(file);
  }
  OLCollectable* child = nullptr;
  OLCollectable* again = nullptr;
  OLCollectable* none = nullptr;

 private:
  template <class Medium>
  void ReadThree(Medium& medium) {
    OLTryRestoreObject(medium, child) && OLTryRestoreObject(medium, again) && OLTryRestoreObject(medium, none);
  }
};

// A class known to the factory by its string id only: its id lies in the string-id range.
class Named : public Counted {
 public:
  static const uint16_t kClassId;
  static constexpr const char* kStringId = "GraphTestNamed";
  uint16_t ClassId() const override { return kClassId; }
};

// Deletes every object reachable from the root through nodes and collections, once.
void DeleteGraph(OLCollectable* root);

}  // namespace ol::test
