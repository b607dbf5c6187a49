#pragma once

#include <cstdint>
#include <memory>

#include "model/core/Persistable.h"
#include "model/graphics/GPen.h"

// A pen that strokes a dash pattern: the lengths of dashes and gaps, and the offset into
// the pattern at which a line starts. The pen owns its dash array.
class GDashedPen : public Persistable<GDashedPen, GPen> {
 public:
  static constexpr uint16_t kClassId = 203;
  static constexpr uint32_t kVersion = 1;

  // Width 0, no dashes, offset 0, id 0.
  GDashedPen() : GDashedPen(nullptr, 0, 0, nullptr, 0, 0) {}
  // Takes over the array (allocated with new[]); without an array the count is 0.
  GDashedPen(int16_t* dashes, uint32_t dashCount, int16_t width, GPaint* paint, int16_t dashOffset,
             const int32_t& id);
  // A pattern of its own with the same values.
  GDashedPen(const GDashedPen& other);

  // Callers copy it by its own type, which the template cannot return.
  GDashedPen* CreateSameKind() const override { return new GDashedPen(); }
  GDashedPen* CreateCopy() const override { return new GDashedPen(*this); }
  uint32_t StoredSize() const override;
  // The pen's test, equal counts and offsets and equal dash values position by position.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // Borrowed; null when there is no pattern.
  const int16_t* DashArray() const { return dashes_.get(); }
  uint32_t DashCount() const { return dashCount_; }
  int16_t DashOffset() const { return dashOffset_; }

 private:
  friend class PersistablePart<GDashedPen, GPen>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  std::unique_ptr<int16_t[]> dashes_;
  uint32_t dashCount_ = 0;
  int16_t dashOffset_ = 0;
};

extern template class PersistablePart<GDashedPen, GPen>;
