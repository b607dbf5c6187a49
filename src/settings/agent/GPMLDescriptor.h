#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

// A named description of one object the registry agent provider knows of: a wide name,
// a 32-bit value and narrow data. Descriptors are the same, and ordered, by name.
class GPMLDescriptor : public Persistable<GPMLDescriptor, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 956;
  static constexpr uint32_t kVersion = 1;

  GPMLDescriptor() = default;
  GPMLDescriptor(const OLWString& name, int32_t value) : name_(name), value_(value) {}
  GPMLDescriptor(const OLWString& name, int32_t value, const OLCString& data)
      : name_(name), value_(value), data_(data) {}
  GPMLDescriptor(const GPMLDescriptor& other) = default;
  GPMLDescriptor& operator=(const GPMLDescriptor& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // By name; a descriptor comes before any object that is not one.
  int CompareWith(const OLCollectable* other) const override;

  const OLWString& Name() const { return name_; }
  int32_t Value() const { return value_; }
  const OLCString& Data() const { return data_; }

 private:
  friend class PersistablePart<GPMLDescriptor, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  OLWString name_;
  int32_t value_ = 0;
  OLCString data_;
};

extern template class PersistablePart<GPMLDescriptor, MPersistentObject>;
