#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "model/values/GPMDStringList.h"

// Version data a stored printer model may carry: two version words (major number in the
// high 16 bits, minor in the low), a 16-bit value, two 32-bit values and a list of
// strings. The module only stores, copies and compares it.
class GPMDVersionInfo : public Persistable<GPMDVersionInfo, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 1051;
  static constexpr uint32_t kVersion = 1;

  GPMDVersionInfo() = default;
  GPMDVersionInfo(uint32_t versionWord1, uint32_t versionWord2, uint16_t shortValue, const int32_t& id);
  GPMDVersionInfo(const GPMDVersionInfo& other) = default;
  GPMDVersionInfo& operator=(const GPMDVersionInfo& other) = default;

  // Callers copy it by its own type, which the template cannot return.
  GPMDVersionInfo* CreateSameKind() const override { return new GPMDVersionInfo(); }
  GPMDVersionInfo* CreateCopy() const override { return new GPMDVersionInfo(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  uint32_t VersionWord1() const { return fields_.versionWord1; }
  uint32_t VersionWord2() const { return fields_.versionWord2; }
  uint16_t ShortValue() const { return fields_.shortValue; }
  uint32_t Value1() const { return fields_.value1; }
  uint32_t Value2() const { return fields_.value2; }
  void SetValue1(uint32_t value) { fields_.value1 = value; }
  void SetValue2(uint32_t value) { fields_.value2 = value; }
  GPMDStringList& StringList() { return fields_.strings; }
  const GPMDStringList& StringList() const { return fields_.strings; }
  void AddString(const OLCString& text) { fields_.strings.Append(text); }
  void ClearStrings() { fields_.strings.Clear(); }

  // Raise the minor number by one unless it is 0xFFFF; the minor number before.
  uint16_t IncrementMinor1() { return IncrementMinor(fields_.versionWord1); }
  uint16_t IncrementMinor2() { return IncrementMinor(fields_.versionWord2); }
  // Raise the major number by one and clear the minor unless the major is 0xFFFF; the
  // major number before.
  uint16_t IncrementMajor1() { return IncrementMajor(fields_.versionWord1); }
  uint16_t IncrementMajor2() { return IncrementMajor(fields_.versionWord2); }

 private:
  struct Fields {
    uint32_t versionWord1 = 0;
    uint32_t versionWord2 = 0;
    uint16_t shortValue = 1;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    GPMDStringList strings;
  };

  static uint16_t IncrementMinor(uint32_t& word);
  static uint16_t IncrementMajor(uint32_t& word);
  friend class PersistablePart<GPMDVersionInfo, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  Fields fields_;
};

extern template class PersistablePart<GPMDVersionInfo, MPersistentObject>;
