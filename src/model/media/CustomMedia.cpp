/*
 * Builds a media object for a custom paper size from the size, the device's hardware margins, a
 * resolution and a rotation. The two entry points that take settings look up the orientation, and
 * one of them the resolution as well, then pass everything to BuildCustomMedia. That function
 * converts paper and margins to dots separately and subtracts the margins to get the printable
 * extent. Margins come from a margin pool if the configuration has one, otherwise from the custom
 * size values.
 */
#include "model/media/CustomMedia.h"

#include <new>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMarginPool.h"
#include "model/media/GMedia.h"

namespace {

// Near (left, top) and far (right, bottom) margins in one unit.
struct Margins {
  // Travels with the edges because the two margin sources use different units; the conversion to
  // dots needs to know which one applies.
  int32_t unit = kMicrometre;
  MediaSizePair nearEdges;
  MediaSizePair farEdges;
};

constexpr int32_t kQuarterTurn = 90;

// Keeps the low 16 bits, so a dot count of 40000 turns into -25536.
int16_t Wrap16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

GPoint PointOf(const MediaSizePair& pair) { return GPoint(Wrap16(pair.width), Wrap16(pair.height)); }

// Accepts a null tree and gives null for it, so lookups can be chained without a test at each
// step.
const GValueAttribute* ValueIn(MPersistentObject* tree, int32_t id) {
  return tree == nullptr ? nullptr : dynamic_cast<const GValueAttribute*>(tree->FindById(id));
}

// A negative stored margin means no margin on that edge.
uint32_t MarginValue(const GValueAttribute* value) { return value->Value() < 0 ? 0 : uint32_t(value->Value()); }

// Only 0, 90, 180 and 270 pass, which bounds the index computed from the rotation in
// MarginsFromPool.
bool IsRightAngle(int32_t rotation) { return rotation >= 0 && rotation % kQuarterTurn == 0 && rotation < 360; }

Margins MarginsFromPool(const GMarginPool& pool, int32_t rotation) {
  Margins margins;
  const MarginRecord* record = pool.RecordAt(0);
  if (record == nullptr || !IsRightAngle(rotation)) return margins;
  // Each rotation has its own group of values, starting with left, top, right and bottom. A
  // rotation of 180 starts at 2 * kValuesPerRotation.
  const uint32_t first = static_cast<uint32_t>(rotation / kQuarterTurn) * MarginRecord::kValuesPerRotation;
  const auto& v = record->values;
  margins.nearEdges = {v[first], v[first + 1]};
  margins.farEdges = {v[first + 2], v[first + 3]};
  return margins;
}

Margins MarginsFromCustomSizeValues(MPersistentObject* configuration) {
  Margins margins;
  margins.unit = kTenThousandthsOfInch;
  // The first id names the group that holds the four edge values; they are searched for inside it,
  // not in the whole configuration.
  MPersistentObject* values = configuration->FindById(attr::kCustomSizeValue1);
  if (values == nullptr) return margins;
  const GValueAttribute* left = ValueIn(values, attr::kCustomSizeValue2);
  const GValueAttribute* top = ValueIn(values, attr::kCustomSizeValue3);
  const GValueAttribute* right = ValueIn(values, attr::kCustomSizeValue4);
  const GValueAttribute* bottom = ValueIn(values, attr::kCustomSizeValue5);
  // The edges are used all together or not at all: one missing value leaves the default margins.
  if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr) return margins;
  margins.nearEdges = {MarginValue(left), MarginValue(top)};
  margins.farEdges = {MarginValue(right), MarginValue(bottom)};
  return margins;
}

Margins HardwareMargins(MPersistentObject* configuration, int32_t rotation) {
  if (configuration == nullptr) return Margins();
  // A pool takes precedence even when it yields no record for this rotation; the custom size
  // values are then not consulted.
  if (auto* pool = dynamic_cast<GMarginPool*>(configuration->FindById(attr::kMediaMargins)))
    return MarginsFromPool(*pool, rotation);
  return MarginsFromCustomSizeValues(configuration);
}

// Borrows the unit conversion of GCustomMediaSize by treating the pair of margins as if it were a
// paper size.
MediaSizePair InDots(int32_t unit, const MediaSizePair& value, uint16_t xResolution, uint16_t yResolution) {
  GCustomMediaSize size;
  size.SetUnitAndSize(unit, value);
  return size.SizeInDots(xResolution, yResolution);
}

}  // namespace

// The caller owns the result, which is null when memory runs out.
GMedia* BuildCustomMedia(const GCustomMediaSize& size, MPersistentObject* configuration, uint16_t xResolution,
                         uint16_t yResolution, int32_t rotation) {
  const Margins margins = HardwareMargins(configuration, rotation);
  GPoint paper = PointOf(size.SizeInDots(xResolution, yResolution));
  // The size describes unrotated paper, so a quarter or three-quarter turn swaps its sides: 2550
  // by 3300 dots becomes 3300 by 2550. The margins are not swapped here.
  if (rotation == kQuarterTurn || rotation == 3 * kQuarterTurn) paper = GPoint(paper.y, paper.x);
  const GPoint origin = PointOf(InDots(margins.unit, margins.nearEdges, xResolution, yResolution));
  const GPoint far = PointOf(InDots(margins.unit, margins.farEdges, xResolution, yResolution));
  // What remains between the margins: a paper width of 2550 with 75 dots on either side gives
  // 2400. Nothing clamps the result, so margins wider than the paper give a negative extent.
  const GPoint extent(Wrap16(int32_t{paper.x} - far.x - origin.x), Wrap16(int32_t{paper.y} - far.y - origin.y));
  return new (std::nothrow) GMedia(size.Name().Data(), paper, extent, origin, rotation, size.MediaCode(),
                                   xResolution, yResolution, attr::kMedia, 0, nullptr, nullptr);
}

GMedia* CustomMediaAtResolution(const GCustomMediaSize& size, MPersistentObject* settings,
                                MPersistentObject* configuration, uint16_t xResolution, uint16_t yResolution) {
  // Without an orientation the media is built unrotated, unlike in CustomMediaFromSettings, which
  // gives up in that case.
  const GValueAttribute* orientation = ValueIn(settings, attr::kOrientation);
  const int32_t rotation = orientation == nullptr ? 0 : orientation->Value();
  return BuildCustomMedia(size, configuration, xResolution, yResolution, rotation);
}

GMedia* CustomMediaFromSettings(const GCustomMediaSize& size, MPersistentObject* settings,
                                MPersistentObject* configuration) {
  MPersistentObject* resolution = settings == nullptr ? nullptr : settings->FindById(attr::kResolution);
  const GValueAttribute* x = ValueIn(resolution, attr::kResolutionX);
  const GValueAttribute* y = ValueIn(resolution, attr::kResolutionY);
  const GValueAttribute* orientation = ValueIn(settings, attr::kOrientation);
  // Resolution and orientation are all required here; if one is missing, the caller gets null and
  // no media is built.
  if (x == nullptr || y == nullptr || orientation == nullptr) return nullptr;
  return BuildCustomMedia(size, configuration, static_cast<uint16_t>(x->Value()), static_cast<uint16_t>(y->Value()),
                          orientation->Value());
}
