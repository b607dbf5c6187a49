#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

// One level of a command class that stores nothing of its own but its version word (1).
// A stored version that differs is not an error: there is nothing further to read.
template <class Base, uint16_t LevelClassId>
class GVersionOnlyCommand : public Base {
 public:
  static constexpr uint16_t kClassId = LevelClassId;
  static constexpr uint32_t kVersion = 1;

  using Base::Base;

  uint32_t StoredSize() const override { return Base::StoredSize() + model::kWordBytes; }
  void SaveToStream(OLOutStream& stream) const override {
    Base::SaveToStream(stream);
    model::PutVersion(stream, kVersion);
  }
  void SaveToFile(OLBinaryFile& file) const override {
    Base::SaveToFile(file);
    model::WriteVersion(file, kVersion);
  }
  void RestoreFromStream(OLInStream& stream) override {
    Base::RestoreFromStream(stream);
    (void)model::ReadVersion(stream, kVersion);
  }
  void RestoreFromFile(OLBinaryFile& file) override {
    Base::RestoreFromFile(file);
    (void)model::ReadVersion(file, kVersion);
  }
  bool IsDerivedFrom(uint16_t classId) const override { return classId == kClassId || Base::IsDerivedFrom(classId); }
  bool IsEquivalentTo(const MPersistentObject* other) const override {
    return other == this || (other != nullptr && other->ClassId() == this->ClassId() && Base::IsEquivalentTo(other));
  }
};
