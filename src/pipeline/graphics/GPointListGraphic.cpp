#include "pipeline/graphics/GPointListGraphic.h"

#include <algorithm>
#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"

namespace {

constexpr uint32_t kPointBytes = 4;
// Version, kind, count, bounds flag and the ten 16-bit values of bounds and pairs.
constexpr uint32_t kFixedOwnPartBytes = 4 * model::kWordBytes + 10 * 2;

std::vector<uint8_t> PointBytes(const GPoint* points, uint32_t count) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(count) * kPointBytes);
  for (uint32_t i = 0; i < count; ++i) {
    for (int16_t value : {points[i].x, points[i].y}) {
      const auto word = static_cast<uint16_t>(value);
      bytes.push_back(static_cast<uint8_t>(word));
      bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  return bytes;
}

int16_t ShortAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)));
}

std::vector<GPoint> PointsFromBytes(const std::vector<uint8_t>& bytes) {
  std::vector<GPoint> points;
  points.reserve(bytes.size() / kPointBytes);
  for (size_t offset = 0; offset + kPointBytes <= bytes.size(); offset += kPointBytes) {
    points.emplace_back(ShortAt(bytes, offset), ShortAt(bytes, offset + 2));
  }
  return points;
}

void Widen(GRect& bounds, const GPoint& point) {
  bounds.left = std::min(bounds.left, point.x);
  bounds.top = std::min(bounds.top, point.y);
  bounds.right = std::max(bounds.right, point.x);
  bounds.bottom = std::max(bounds.bottom, point.y);
}

}  // namespace

GPointListGraphic::GPointListGraphic() : PersistablePart(nullptr, 0) {}

GPointListGraphic::GPointListGraphic(const GRect& bounds, MPersistentObject* state, const int32_t& id)
    : GPointListGraphic(bounds, kDefaultKind, state, id) {}

GPointListGraphic::GPointListGraphic(const PointArray& points, MPersistentObject* state, const int32_t& id)
    : PersistablePart(state, id) {
  TakePoints(points);
}

GPointListGraphic::GPointListGraphic(const GRect& bounds, const PointArray& points, MPersistentObject* state,
                                     const int32_t& id)
    : GPointListGraphic(bounds, points, kDefaultKind, state, id) {}

GPointListGraphic::GPointListGraphic(const GRect& bounds, const PointArray& points, int32_t kind,
                                     MPersistentObject* state, const int32_t& id)
    : PersistablePart(state, id), kind_(kind), boundsValid_(1), bounds_(bounds) {
  TakePoints(points);
}

GPointListGraphic::GPointListGraphic(const GRect& bounds, int32_t kind, MPersistentObject* state, const int32_t& id)
    : PersistablePart(state, id), kind_(kind), boundsValid_(1), bounds_(bounds) {}

GPointListGraphic::GPointListGraphic(const GPointListGraphic& other)
    : PersistablePart(other),
      kind_(other.kind_),
      boundsValid_(other.boundsValid_),
      bounds_(other.bounds_),
      firstExtra_(other.firstExtra_),
      secondExtra_(other.secondExtra_),
      thirdExtra_(other.thirdExtra_) {
  TakePoints(other.Points());
}

void GPointListGraphic::TakePoints(const PointArray& points) {
  if (points.count == 0 || points.array == nullptr) {
    OwnPoints({});
  } else if (points.owns) {
    OwnPoints(std::vector<GPoint>(points.array, points.array + points.count));
  } else {
    owned_.clear();
    array_ = points.array;
    count_ = points.count;
  }
}

void GPointListGraphic::OwnPoints(std::vector<GPoint> points) {
  owned_ = std::move(points);
  array_ = owned_.data();
  count_ = static_cast<uint32_t>(owned_.size());
}

void GPointListGraphic::DropFirstPoint() {
  if (count_ == 0) return;
  if (OwnsPoints()) {
    owned_.erase(owned_.begin());
    OwnPoints(std::move(owned_));
  } else {
    ++array_;
    --count_;
  }
}

void GPointListGraphic::MakeOwnedCopy() {
  if (!OwnsPoints()) OwnPoints(std::vector<GPoint>(array_, array_ + count_));
}

GRect GPointListGraphic::BoundingBox() {
  if (boundsValid_ != 0) return bounds_;
  if (count_ > 1) {
    bounds_ = GRect{firstExtra_.x, firstExtra_.y, firstExtra_.x, firstExtra_.y};
    for (uint32_t i = 0; i < count_; ++i) Widen(bounds_, array_[i]);
  }
  boundsValid_ = 1;
  return bounds_;
}

uint32_t GPointListGraphic::StoredSize() const {
  return GGraphic::StoredSize() + kFixedOwnPartBytes + kPointBytes * count_;
}

template <class Medium>
void GPointListGraphic::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, kind_);
  model::WriteField(medium, count_);
  if (count_ != 0) {
    const std::vector<uint8_t> bytes = PointBytes(array_, count_);
    model::WriteBytes(medium, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  model::WriteField(medium, boundsValid_);
  model::WriteRect(medium, bounds_);
  for (const GPoint* pair : {&firstExtra_, &secondExtra_, &thirdExtra_}) {
    model::WriteField(medium, pair->x);
    model::WriteField(medium, pair->y);
  }
}

// The stored count sizes nothing: the points are read as their bytes arrive, and a count
// that claims more than the data holds fails the restore with the graphic unchanged.
template <class Medium>
void GPointListGraphic::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int32_t kind = 0;
  uint32_t count = 0;
  std::vector<uint8_t> bytes;
  int32_t boundsValid = 0;
  GRect bounds;
  GPoint pairs[3];
  if (!model::ReadField(medium, kind) || !model::ReadField(medium, count)) return;
  if (count != 0 && !model::ReadBytes(medium, uint64_t{count} * kPointBytes, bytes)) return;
  if (!model::ReadField(medium, boundsValid) || !model::ReadRect(medium, bounds)) return;
  for (GPoint& pair : pairs) {
    if (!model::ReadField(medium, pair.x) || !model::ReadField(medium, pair.y)) return;
  }
  kind_ = kind;
  OwnPoints(PointsFromBytes(bytes));
  boundsValid_ = boundsValid;
  bounds_ = bounds;
  firstExtra_ = pairs[0];
  secondExtra_ = pairs[1];
  thirdExtra_ = pairs[2];
}

bool GPointListGraphic::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* list = dynamic_cast<const GPointListGraphic*>(other);
  if (list == nullptr || !GCommand::IsEquivalentTo(other)) return false;
  if (BoundsValid() && list->BoundsValid() && !(bounds_ == list->bounds_)) return false;
  return kind_ == list->kind_ && firstExtra_ == list->firstExtra_ && secondExtra_ == list->secondExtra_ &&
         thirdExtra_ == list->thirdExtra_ && count_ == list->count_ &&
         std::equal(array_, array_ + count_, list->array_);
}

template class PersistablePart<GPointListGraphic, GGraphic>;
