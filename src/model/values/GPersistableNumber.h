#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

// A boxed 32-bit number, the base of the signed and unsigned persistable longs: ordered
// and compared by value against its own class, stored as a "long".
template <class Derived, class Number, uint16_t ClassIdValue>
class GPersistableNumber : public MPersistentObject {
 public:
  static constexpr uint16_t kClassId = ClassIdValue;
  static constexpr uint32_t kVersion = 1;

  GPersistableNumber() = default;
  explicit GPersistableNumber(Number value) : value_(value) {}

  MPersistentObject* CreateSameKind() const override { return new Derived(); }
  MPersistentObject* CreateCopy() const override { return new Derived(static_cast<const Derived&>(*this)); }
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override { return MPersistentObject::StoredSize() + 2 * model::kWordBytes; }

  // By value against the same class, by address against any other.
  int CompareWith(const OLCollectable* other) const override {
    auto* number = SameClass(other);
    if (number == nullptr) return MPersistentObject::CompareWith(other);
    if (value_ == number->value_) return 0;
    return value_ > number->value_ ? 1 : -1;
  }
  // Same class and value; the ids do not take part.
  bool IsEqualTo(const OLCollectable* other) const override {
    auto* number = SameClass(other);
    return number != nullptr && number->value_ == value_;
  }
  uint32_t HashValue() const override { return MPersistentObject::HashValue() ^ static_cast<uint32_t>(value_); }
  bool IsEquivalentTo(const MPersistentObject* other) const override {
    auto* number = SameClass(other);
    return number != nullptr && number->Id() == Id() && number->value_ == value_;
  }
  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
  }

  // Keeps its own forwarders: a stream stores the number as a "long", which the shared
  // field writers do not write.
  void SaveToStream(OLOutStream& stream) const override {
    MPersistentObject::SaveToStream(stream);
    model::PutVersion(stream, kVersion);
    stream.PutLong(value_);
  }
  void SaveToFile(OLBinaryFile& file) const override {
    MPersistentObject::SaveToFile(file);
    model::WriteVersion(file, kVersion);
    file.WriteValue(value_);
  }
  void RestoreFromStream(OLInStream& stream) override {
    MPersistentObject::RestoreFromStream(stream);
    if (!model::ReadVersion(stream, kVersion)) return;
    Number value = 0;
    stream.GetLong(value);
    if (stream.IsGood()) value_ = value;
  }
  void RestoreFromFile(OLBinaryFile& file) override {
    MPersistentObject::RestoreFromFile(file);
    if (!model::ReadVersion(file, kVersion)) return;
    Number value = 0;
    if (file.ReadValue(value)) value_ = value;
  }

  Number Value() const { return value_; }

 private:
  static const GPersistableNumber* SameClass(const OLCollectable* other) {
    auto* number = dynamic_cast<const GPersistableNumber*>(other);
    return number != nullptr && number->ClassId() == kClassId ? number : nullptr;
  }

  Number value_ = 0;
};
