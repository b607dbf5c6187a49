#pragma once

#include <cstdint>

#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "model/graphics/GGraphicAttribute.h"
#include "model/graphics/GPaint.h"

// The brush that graphic commands fill areas with: the paint, shared with other pens and
// brushes through a counted pointer.
class GBrush : public Persistable<GBrush, GGraphicAttribute> {
 public:
  static constexpr uint16_t kClassId = 251;
  static constexpr uint32_t kVersion = 1;

  GBrush() = default;
  // Takes a reference on the paint when one is given.
  GBrush(GPaint* paint, const int32_t& id);
  // Shares the paint.
  GBrush(const GBrush& other) = default;
  GBrush& operator=(const GBrush&) = delete;

  uint32_t StoredSize() const override;
  // Same class and attribute id; both without paint or with equivalent paints.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Every brush is of the brush's kind, so any brush replaces another in a bundle.
  uint16_t KindId() const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // Nothing when it is the paint held; else releases the held one and holds the new one.
  virtual void SetPaint(GPaint* paint);
  // Borrowed, or null.
  virtual GPaint* Paint() const;

 private:
  friend class PersistablePart<GBrush, GGraphicAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GCountedPtr paint_;
};

extern template class PersistablePart<GBrush, GGraphicAttribute>;
