#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "support/TestClassIds.h"

namespace model::test {

// A persistable leaf laid out as a 16-bit value attribute: the root part, an attribute
// part (version, changed flag), its own version and a 16-bit value.
class TestLeaf : public MPersistentObject {
 public:
  static constexpr uint16_t kClassId = 0x7F01;
  static_assert(plat::test::IsTestClassId(kClassId));
  static constexpr uint32_t kVersion = 1;

  TestLeaf() = default;
  TestLeaf(int32_t id, uint16_t value) : MPersistentObject(id), value_(value) {}

  TestLeaf* CreateSameKind() const override { return new TestLeaf(); }
  TestLeaf* CreateCopy() const override { return new TestLeaf(*this); }
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
  }
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  uint16_t Value() const { return value_; }
  void SetValue(uint16_t value) { value_ = value; }

  // Instances alive, to show what a test leaks or deletes.
  static int Alive();

 private:
  struct Counter {
    Counter();
    Counter(const Counter&);
    ~Counter();
  };

  Counter counter_;
  int32_t changed_ = 1;
  uint16_t value_ = 0;
};

}  // namespace model::test
