#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GClip.h"
#include "model/values/GRectList.h"

// A clip to a list of rectangles.
class GClipToRectangle : public Persistable<GClipToRectangle, GClip> {
 public:
  static constexpr uint16_t kClassId = 501;
  static constexpr uint32_t kVersion = 1;

  GClipToRectangle() = default;
  GClipToRectangle(const GRect& rect, int32_t region, int32_t fillRule, const int32_t& id);
  GClipToRectangle(const GRectList& rects, int32_t region, int32_t fillRule, const int32_t& id);
  GClipToRectangle(const GClipToRectangle& other) = default;

  // Callers copy it by its own type, which the template cannot return.
  GClipToRectangle* CreateSameKind() const override { return new GClipToRectangle(); }
  GClipToRectangle* CreateCopy() const override { return new GClipToRectangle(*this); }
  uint32_t StoredSize() const override;
  // Same class, the clip's test and equal rectangles position by position.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
  // The union of all rectangles and 1. An empty list marks nothing: the all-zero
  // rectangle and 1.
  int32_t Bounds(GRect& bounds) const override;

  // A copy of the rectangle; all zero when the index is not below the count.
  GRect RectAt(uint32_t index) const;
  uint32_t RectCount() const { return rects_.Count(); }

 private:
  friend class PersistablePart<GClipToRectangle, GClip>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GRectList rects_;
};

extern template class PersistablePart<GClipToRectangle, GClip>;
