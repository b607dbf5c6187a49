#pragma once

#include <cstdint>
#include <memory>

#include "model/attributes/GAttribute.h"
#include "model/attributes/GDisplayString.h"
#include "model/core/Persistable.h"
#include "model/media/GMedia.h"
#include "model/media/TrayBinFields.h"
#include "ol/strings/OLCString.h"

// One paper source (input tray) of the printer model, found by its tray number. It may
// own a medium, which is copied and deleted with it; the first and second values and the
// medium are kept, copied, compared and stored for their own sake.
class GTray : public Persistable<GTray, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 1001;
  static constexpr uint32_t kVersion = 2;

  GTray();
  GTray(const OLCString& name, int16_t trayNumber, const int32_t& id);
  // The tray takes ownership of the medium (which may be null).
  GTray(const OLCString& name, int16_t trayNumber, int32_t firstValue, int32_t secondValue, int32_t capacity,
        int32_t level, GMedia* medium, const int32_t& id);
  // The display string is built from its id, text and resource module name.
  GTray(uint16_t displayStringId, const OLCString& name, int16_t trayNumber, int32_t firstValue, int32_t secondValue,
        int32_t capacity, int32_t level, GMedia* medium, const char* displayText, const char* moduleName,
        const int32_t& id);
  // The copy owns a copy of the medium.
  GTray(const GTray& other);
  GTray& operator=(const GTray& other);
  ~GTray() override;

  // Callers copy it by its own type, which the template cannot return.
  GTray* CreateSameKind() const override { return new GTray(); }
  GTray* CreateCopy() const override { return new GTray(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // The status of the peripheral's SetTray with this tray; the changed flag stays.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  const OLCString& Name() const { return fields_.name; }
  int16_t TrayNumber() const { return fields_.number; }
  int32_t FirstValue() const { return fields_.firstValue; }
  int32_t SecondValue() const { return fields_.secondValue; }
  int32_t Capacity() const { return fields_.capacity; }
  int32_t Level() const { return fields_.level; }
  // Lent; null when the tray has no medium.
  GMedia* Medium() const { return medium_.get(); }
  const GDisplayString& DisplayString() const { return displayString_; }

  void SetFirstValue(int32_t value) { fields_.firstValue = value; }
  void SetSecondValue(int32_t value) { fields_.secondValue = value; }
  void SetCapacity(int32_t capacity) { fields_.capacity = capacity; }
  // An absolute level from 0 to capacity - 1, or a percentage (0 to 100) of a known
  // capacity; false, with the level unchanged, for anything else.
  bool SetLevel(int32_t value, bool isPercentage) { return fields_.SetLevel(value, isPercentage); }
  // Deletes the present medium and adopts the given one.
  void SetMedium(GMedia* medium) { medium_.reset(medium); }
  // Hands the medium to the caller and leaves the tray without one.
  GMedia* ReleaseMedium() { return medium_.release(); }
  void SetDisplayString(const GDisplayString& displayString) { displayString_ = displayString; }

 private:
  friend class PersistablePart<GTray, GAttribute>;
  template <class Store>
  void SaveOwnPart(Store& medium) const;
  template <class Store>
  void RestoreOwnPart(Store& medium);

  model::TrayBinFields fields_;
  std::unique_ptr<GMedia> medium_;
  GDisplayString displayString_;
};

extern template class PersistablePart<GTray, GAttribute>;
