#pragma once

#include <cstdint>

#include "model/colour/GColor.h"
#include "model/core/GCountedPtr.h"
#include "model/graphics/GPaint.h"

// A paint of one solid colour. The paint owns its colour: it deletes it when it is
// replaced, restored over or destroyed. The colour is held through a counted pointer, so
// that a damaged stored graph naming one colour twice never frees it twice.
class GColorPaint : public GPaint {
 public:
  static constexpr uint16_t kClassId = 152;
  static constexpr uint32_t kVersion = 1;

  GColorPaint() = default;
  // Takes ownership of the colour.
  explicit GColorPaint(GColor* color);
  // Id, serial number and a copy of the colour.
  GColorPaint(const GColorPaint& other);
  GColorPaint& operator=(const GColorPaint&) = delete;

  GColorPaint* CreateSameKind() const override;
  GColorPaint* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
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
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GCountedPtr color_;
};
