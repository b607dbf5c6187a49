#pragma once

#include <cstdint>

#include "model/colour/GColor.h"
#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "model/graphics/GPaint.h"

// A paint of one solid colour. The paint owns its colour: it deletes it when it is
// replaced, restored over or destroyed. The colour is held through a counted pointer, so
// that a damaged stored graph naming one colour twice never frees it twice.
class GColorPaint : public Persistable<GColorPaint, GPaint> {
 public:
  static constexpr uint16_t kClassId = 152;
  static constexpr uint32_t kVersion = 1;

  GColorPaint() = default;
  // Takes ownership of the colour.
  explicit GColorPaint(GColor* color);
  // Id, serial number and a copy of the colour.
  GColorPaint(const GColorPaint& other);
  GColorPaint& operator=(const GColorPaint&) = delete;

  uint32_t StoredSize() const override;
  // Same class and id; the colours are compared only when both paints hold one.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // A device that is no page-description device has no pen or brush source: 0.
  uint16_t ApplyAsPen(GPeripheral* peripheral) override;
  uint16_t ApplyAsBrush(GPeripheral* peripheral) override;

  // Deletes the colour held before and takes ownership of the given one.
  virtual void SetColor(GColor* color);
  // Borrowed, or null.
  virtual GColor* Color() const;

 private:
  friend class PersistablePart<GColorPaint, GPaint>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GCountedPtr color_;
};

extern template class PersistablePart<GColorPaint, GPaint>;
