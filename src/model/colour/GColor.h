#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/PersistablePart.h"

class GRGBColor;

// The abstract colour that paints draw with: anything that can say its alpha and turn
// itself into red, green and blue.
class GColor : public PersistablePart<GColor, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 51;
  static constexpr uint32_t kVersion = 1;

  GColor() = default;
  explicit GColor(const int32_t& id) : PersistablePart(id) {}
  GColor(const GColor& other) = default;
  GColor& operator=(const GColor& other) = default;

  uint32_t StoredSize() const override;
  // Same id.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  virtual void SetAlpha(uint8_t alpha) = 0;
  virtual uint8_t Alpha() const = 0;
  // Makes `out` a copy of this colour in red, green and blue (id and serial number
  // included) and returns it.
  virtual GRGBColor& ToRGB(GRGBColor& out) const = 0;

 private:
  friend class PersistablePart<GColor, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GColor, MPersistentObject>;
