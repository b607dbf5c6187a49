/*
 * Declares a clip that holds its one rectangle by value, so copies are independent and nothing has
 * to be freed. Region and fill rule live in the clip base, and the rectangle can be replaced at
 * any time.
 */
#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GClip.h"

// A clip to one rectangle.
class GClipToSingleRectangle : public Persistable<GClipToSingleRectangle, GClip> {
 public:
  static constexpr uint16_t kClassId = 504;
  static constexpr uint32_t kVersion = 1;

  // Leaves fill rule and region at the unspecified values that the base gives them.
  GClipToSingleRectangle() = default;
  GClipToSingleRectangle(const GRect& rect, int32_t region, int32_t fillRule, const int32_t& id)
      : Persistable(region, fillRule, id), rect_(rect) {}
  GClipToSingleRectangle(const GClipToSingleRectangle& other) = default;

  uint32_t StoredSize() const override;
  // Same class, the clip's test and equal rectangles.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
  // The rectangle and 1.
  int32_t Bounds(GRect& bounds) const override;

  // The reference points into the clip: it shows later SetRect calls and must not outlive the
  // clip.
  const GRect& Rect() const { return rect_; }
  void SetRect(const GRect& rect) { rect_ = rect; }

 private:
  friend class PersistablePart<GClipToSingleRectangle, GClip>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GRect rect_;
};

extern template class PersistablePart<GClipToSingleRectangle, GClip>;
