#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/PersistablePart.h"

class GPeripheral;

// What a pen strokes with and a brush fills with. Pens and brushes share paints through
// counted pointers.
class GPaint : public PersistablePart<GPaint, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 151;
  static constexpr uint32_t kVersion = 1;

  GPaint() = default;
  GPaint(const GPaint& other) = default;

  uint32_t StoredSize() const override;
  // Same id.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Sets the paint as the pen source, or the brush source, of a page-description device.
  virtual uint16_t ApplyAsPen(GPeripheral* peripheral) = 0;
  virtual uint16_t ApplyAsBrush(GPeripheral* peripheral) = 0;

 private:
  friend class PersistablePart<GPaint, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GPaint, MPersistentObject>;
