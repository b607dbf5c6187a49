#pragma once

#include <cstdint>
#include <vector>

#include "model/core/PersistablePart.h"
#include "model/values/GPoint.h"
#include "model/values/GRect.h"
#include "pipeline/graphics/GGraphic.h"

// A vector shape: an array of points, a bounding rectangle and three extra pairs (the
// start point, the radial end point and the corner ellipse size) that the writers read
// arcs, polylines and Bezier runs from. The points are either owned by the graphic or
// borrowed from the caller until MakeOwnedCopy.
class GPointListGraphic : public PersistablePart<GPointListGraphic, GGraphic> {
 public:
  static constexpr uint16_t kClassId = 651;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kDefaultKind = 2;

  // Points handed to a constructor: with `owns` set the graphic makes a copy of its own,
  // else it refers to the caller's array.
  struct PointArray {
    bool owns = false;
    const GPoint* array = nullptr;
    uint32_t count = 0;
  };

  GPointListGraphic();
  GPointListGraphic(const GRect& bounds, MPersistentObject* state, const int32_t& id);
  GPointListGraphic(const PointArray& points, MPersistentObject* state, const int32_t& id);
  GPointListGraphic(const GRect& bounds, const PointArray& points, MPersistentObject* state, const int32_t& id);
  GPointListGraphic(const GRect& bounds, const PointArray& points, int32_t kind, MPersistentObject* state,
                    const int32_t& id);
  GPointListGraphic(const GRect& bounds, int32_t kind, MPersistentObject* state, const int32_t& id);
  // Borrowed points stay borrowed; owned ones are copied.
  GPointListGraphic(const GPointListGraphic& other);
  GPointListGraphic& operator=(const GPointListGraphic&) = delete;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  void MakeOwnedCopy() override;
  // The stored bounds when valid; else, for two points or more, the smallest rectangle
  // holding the first extra point and every point. Valid afterwards.
  virtual GRect BoundingBox();

  int32_t GetKind() const { return kind_; }
  void SetKind(int32_t kind) { kind_ = kind; }
  PointArray Points() const { return {OwnsPoints(), array_, count_}; }
  uint32_t PointCount() const { return count_; }
  // No bounds check: the caller keeps i below the count.
  const GPoint& PointAt(uint32_t i) const { return array_[i]; }
  uint32_t BezierSegmentCount() const { return count_ / 3; }
  bool OwnsPoints() const { return count_ == 0 || array_ == owned_.data(); }
  bool BoundsValid() const { return boundsValid_ != 0; }
  const GPoint* FirstExtraPoint() const { return &firstExtra_; }
  const GPoint* SecondExtraPoint() const { return &secondExtra_; }
  const GPoint* ThirdExtraPoint() const { return &thirdExtra_; }
  void SetFirstExtraPoint(const GPoint& point) { firstExtra_ = point; }
  void SetSecondExtraPoint(const GPoint& point) { secondExtra_ = point; }
  void SetThirdExtraPoint(const GPoint& pair) { thirdExtra_ = pair; }

 protected:
  // Takes the points as the graphic's own.
  void OwnPoints(std::vector<GPoint> points);
  // Drops the first point (a poly-Bezier's start point) from the array.
  void DropFirstPoint();

 private:
  friend class PersistablePart<GPointListGraphic, GGraphic>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void TakePoints(const PointArray& points);

  int32_t kind_ = kDefaultKind;
  std::vector<GPoint> owned_;
  const GPoint* array_ = nullptr;
  uint32_t count_ = 0;
  int32_t boundsValid_ = 0;
  GRect bounds_;
  GPoint firstExtra_;
  GPoint secondExtra_;
  GPoint thirdExtra_;
};

extern template class PersistablePart<GPointListGraphic, GGraphic>;
