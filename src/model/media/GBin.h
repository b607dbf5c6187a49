#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/attributes/GDisplayString.h"
#include "model/core/Persistable.h"
#include "model/media/TrayBinFields.h"
#include "ol/strings/OLCString.h"

// One output bin of the printer model, found by its bin number. The third value is read
// by the manual-duplex page filter, which tells 1 from every other value; the other
// values are kept, copied, compared and stored for their own sake.
class GBin : public Persistable<GBin, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 1009;
  static constexpr uint32_t kVersion = 2;

  GBin();
  GBin(const OLCString& name, int16_t binNumber, const int32_t& id);
  GBin(const OLCString& name, int16_t binNumber, int32_t firstValue, int32_t secondValue, int32_t capacity,
       int32_t level, int32_t thirdValue, int32_t fourthValue, const int32_t& id);
  // The display string is built from its id, text and resource module name.
  GBin(uint16_t displayStringId, const OLCString& name, int16_t binNumber, int32_t firstValue, int32_t secondValue,
       int32_t capacity, int32_t level, int32_t thirdValue, int32_t fourthValue, const char* displayText,
       const char* moduleName, const int32_t& id);
  GBin(const GBin& other);
  GBin& operator=(const GBin& other);

  // Callers copy it by its own type, which the template cannot return.
  GBin* CreateSameKind() const override { return new GBin(); }
  GBin* CreateCopy() const override { return new GBin(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // An output bin is never handed to a peripheral: calls nothing and answers 1.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  const OLCString& Name() const { return fields_.name; }
  int16_t BinNumber() const { return fields_.number; }
  int32_t FirstValue() const { return fields_.firstValue; }
  int32_t SecondValue() const { return fields_.secondValue; }
  int32_t Capacity() const { return fields_.capacity; }
  int32_t Level() const { return fields_.level; }
  int32_t ThirdValue() const { return thirdValue_; }
  int32_t FourthValue() const { return fourthValue_; }
  const GDisplayString& DisplayString() const { return displayString_; }

  void SetName(const OLCString& name) { fields_.name = name; }
  void SetFirstValue(int32_t value) { fields_.firstValue = value; }
  void SetSecondValue(int32_t value) { fields_.secondValue = value; }
  void SetCapacity(int32_t capacity) { fields_.capacity = capacity; }
  // An absolute level from 0 to capacity - 1, or a percentage (0 to 100) of a known
  // capacity; false, with the level unchanged, for anything else.
  bool SetLevel(int32_t value, bool isPercentage) { return fields_.SetLevel(value, isPercentage); }
  void SetThirdValue(int32_t value) { thirdValue_ = value; }
  void SetFourthValue(int32_t value) { fourthValue_ = value; }
  void SetDisplayString(const GDisplayString& displayString) { displayString_ = displayString; }

 private:
  friend class PersistablePart<GBin, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  model::TrayBinFields fields_;
  int32_t thirdValue_ = 0;
  int32_t fourthValue_ = 0;
  GDisplayString displayString_;
};

extern template class PersistablePart<GBin, GAttribute>;
