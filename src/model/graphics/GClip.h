#pragma once

#include <cstdint>

#include "model/core/PersistablePart.h"
#include "model/graphics/GGraphicAttribute.h"
#include "model/values/GRect.h"

// How the inside of a shape is decided.
enum FillRule : int32_t { kEvenOdd = 0, kNonZeroWinding = 1, kUnspecifiedFillRule = 2 };
// Whether marking is allowed inside or outside the clip shape.
enum ClipRegion : int32_t { kInterior = 0, kExterior = 1, kUnspecifiedRegion = 2 };

// The abstract clip of a graphic state: where a graphic command may mark. Every clip is
// of the clip's kind, so in a graphic bundle any clip replaces any other.
class GClip : public PersistablePart<GClip, GGraphicAttribute> {
 public:
  static constexpr uint16_t kClassId = 756;
  static constexpr uint32_t kVersion = 1;

  GClip() = default;
  GClip(int32_t region, int32_t fillRule, const int32_t& id) : PersistablePart(id), fillRule_(fillRule), region_(region) {}
  GClip(const GClip& other) = default;

  uint32_t StoredSize() const override;
  // Same attribute id, fill rule and region.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t KindId() const override;

  // Fills the clip's extent and answers 1 when the clip is bounded; 0 when it is not.
  virtual int32_t Bounds(GRect& bounds) const = 0;

  int32_t FillRule() const { return fillRule_; }
  int32_t Region() const { return region_; }
  void SetFillRule(int32_t fillRule) { fillRule_ = fillRule; }
  void SetRegion(int32_t region) { region_ = region; }

 private:
  friend class PersistablePart<GClip, GGraphicAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int32_t fillRule_ = kUnspecifiedFillRule;
  int32_t region_ = kUnspecifiedRegion;
};

extern template class PersistablePart<GClip, GGraphicAttribute>;
