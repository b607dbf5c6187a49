#pragma once

#include <cstdint>

#include "model/graphics/GClip.h"
#include "model/values/GRectList.h"

// A clip to a list of rectangles.
class GClipToRectangle : public GClip {
 public:
  static constexpr uint16_t kClassId = 501;
  static constexpr uint32_t kVersion = 1;

  GClipToRectangle() = default;
  GClipToRectangle(const GRect& rect, int32_t region, int32_t fillRule, const int32_t& id);
  GClipToRectangle(const GRectList& rects, int32_t region, int32_t fillRule, const int32_t& id);
  GClipToRectangle(const GClipToRectangle& other) = default;

  GClipToRectangle* CreateSameKind() const override;
  GClipToRectangle* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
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
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GRectList rects_;
};
