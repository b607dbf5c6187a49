#include "pipeline/graphics/GPointListGraphic.h"

#include <algorithm>
#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLDiskBytes.h"

namespace {

constexpr uint32_t kPointBytes = 4;
// Version, kind, count, bounds flag and the ten 16-bit values of bounds and pairs.
constexpr uint32_t kFixedOwnPartBytes = 4 * model::kWordBytes + 10 * 2;
// The bounds' left, top, right and bottom, then x and y of the three extra pairs.
constexpr uint32_t kShapeValues = 10;
// The bounds flag and the shape values.
constexpr uint32_t kTailBytes = model::kWordBytes + 2 * kShapeValues;
// Points put into or taken from bytes per step.
constexpr uint32_t kPointsPerChunk = 256;

void PutShort(int16_t value, uint8_t* to) { oldisk::StoreUint16(to, static_cast<uint16_t>(value)); }

// The version, kind and count words before the points. A stream takes them one by one; a
// binary file, whose words are four little-endian bytes whatever their sign, takes them
// with one write.
void WriteHead(OLOutStream& stream, uint32_t version, int32_t kind, uint32_t count) {
  model::WriteVersionWord(stream, version);
  model::WriteField(stream, kind);
  model::WriteField(stream, count);
}

void WriteHead(OLBinaryFile& file, uint32_t version, int32_t kind, uint32_t count) {
  const uint32_t words[] = {version, static_cast<uint32_t>(kind), count};
  model::WriteLongs(file, words, 3);
}

// The bounds flag and the shape values after the points: one by one into a stream, as
// their stored bytes with one write into a binary file.
void WriteTail(OLOutStream& stream, int32_t boundsValid, const int16_t (&shape)[kShapeValues]) {
  model::WriteField(stream, boundsValid);
  model::WriteFields(stream, shape, kShapeValues);
}

void WriteTail(OLBinaryFile& file, int32_t boundsValid, const int16_t (&shape)[kShapeValues]) {
  uint8_t bytes[kTailBytes];
  oldisk::StoreInt32(bytes, boundsValid);
  for (uint32_t i = 0; i < kShapeValues; ++i) PutShort(shape[i], bytes + model::kWordBytes + 2 * i);
  model::WriteBytes(file, bytes, sizeof(bytes));
}

// The points as their stored bytes, x and y of each little-endian, put together a chunk
// at a time in memory of the stack.
template <class Medium>
void WritePoints(Medium& medium, const GPoint* points, uint32_t count) {
  uint8_t bytes[kPointsPerChunk * kPointBytes];
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(kPointsPerChunk, count - done);
    for (uint32_t i = 0; i < n; ++i) {
      PutShort(points[done + i].x, bytes + i * kPointBytes);
      PutShort(points[done + i].y, bytes + i * kPointBytes + 2);
    }
    model::WriteBytes(medium, bytes, n * kPointBytes);
    done += n;
  }
}

int16_t ShortAt(const uint8_t* bytes) { return static_cast<int16_t>(oldisk::LoadUint16(bytes)); }

// The kind and count words after the version: one by one from a stream, with one read
// from a binary file.
bool ReadHead(OLInStream& stream, int32_t& kind, uint32_t& count) {
  return model::ReadField(stream, kind) && model::ReadField(stream, count);
}

bool ReadHead(OLBinaryFile& file, int32_t& kind, uint32_t& count) {
  uint32_t words[2] = {};
  if (!model::ReadLongs(file, words, 2)) return false;
  kind = static_cast<int32_t>(words[0]);
  count = words[1];
  return true;
}

// The bounds flag and the shape values after the points: one by one from a stream, as
// their stored bytes with one read from a binary file.
bool ReadTail(OLInStream& stream, int32_t& boundsValid, int16_t (&shape)[kShapeValues]) {
  return model::ReadField(stream, boundsValid) && model::ReadFields(stream, shape, kShapeValues);
}

bool ReadTail(OLBinaryFile& file, int32_t& boundsValid, int16_t (&shape)[kShapeValues]) {
  uint8_t bytes[kTailBytes];
  if (!model::ReadBytesInto(file, bytes, sizeof(bytes))) return false;
  boundsValid = oldisk::LoadInt32(bytes);
  for (uint32_t i = 0; i < kShapeValues; ++i) shape[i] = ShortAt(bytes + model::kWordBytes + 2 * i);
  return true;
}

// Reads the points a chunk at a time, so that the stored count sizes nothing: a count
// that claims more than the data holds fails where the data ends.
template <class Medium>
bool ReadPoints(Medium& medium, uint32_t count, std::vector<GPoint>& points) {
  uint8_t bytes[kPointsPerChunk * kPointBytes];
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(kPointsPerChunk, count - done);
    if (!model::ReadBytesInto(medium, bytes, n * kPointBytes)) return false;
    for (const uint8_t* point = bytes; point != bytes + n * kPointBytes; point += kPointBytes) {
      points.emplace_back(ShortAt(point), ShortAt(point + 2));
    }
    done += n;
  }
  return true;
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
  WriteHead(medium, kVersion, kind_, count_);
  WritePoints(medium, array_, count_);
  const int16_t shape[kShapeValues] = {bounds_.left,  bounds_.top,    bounds_.right,  bounds_.bottom, firstExtra_.x,
                                       firstExtra_.y, secondExtra_.x, secondExtra_.y, thirdExtra_.x,  thirdExtra_.y};
  WriteTail(medium, boundsValid_, shape);
}

// A count that claims more points than the data holds fails the restore with the graphic
// unchanged.
template <class Medium>
void GPointListGraphic::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int32_t kind = 0;
  uint32_t count = 0;
  std::vector<GPoint> points;
  int32_t boundsValid = 0;
  int16_t shape[kShapeValues] = {};
  if (!ReadHead(medium, kind, count) || !ReadPoints(medium, count, points)) return;
  if (!ReadTail(medium, boundsValid, shape)) return;
  kind_ = kind;
  // A graphic without points already holds none of its own.
  if (count != 0 || array_ != nullptr) OwnPoints(std::move(points));
  boundsValid_ = boundsValid;
  bounds_ = GRect{shape[0], shape[1], shape[2], shape[3]};
  firstExtra_ = GPoint(shape[4], shape[5]);
  secondExtra_ = GPoint(shape[6], shape[7]);
  thirdExtra_ = GPoint(shape[8], shape[9]);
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
