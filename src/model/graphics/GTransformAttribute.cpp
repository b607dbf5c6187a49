/*
 * Keeps a transform's angle, offset and two scale factors in stored form, compares them and
 * combines two transforms into one. Saving and restoring share a single field order and run over
 * whichever medium the persistence template supplies. Composition reads both transforms through
 * their accessors, computes in wider types and narrows to 16 bits only at the end. It leaves both
 * of its inputs untouched.
 */
#include "model/graphics/GTransformAttribute.h"

#include <cmath>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTransformAttribute>,
                                       GTransformAttribute::kClassId, "GTransformAttribute");

// Version, angle, x, y and the two scale factors.
constexpr uint32_t kOwnPartBytes = model::kWordBytes + 3 * 2 + 2 * 4;

// Keeps the low 16 bits, so a sum that is too large wraps instead of clamping: 32767 + 1 becomes
// -32768.
int16_t Wrap16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

// The scaled offset truncated towards zero; a product beyond any 16-bit sum (or not a
// number) counts as 0, so no conversion is ever undefined.
int64_t ScaledOffset(int16_t offset, float scale) {
  // Computed in double and cut towards zero: an offset of -3 at scale 0.5 gives -1.5 and so -1,
  // not -2.
  const double product = std::trunc(static_cast<double>(offset) * scale);
  constexpr double kLimit = 1e15;
  return std::isfinite(product) && std::fabs(product) < kLimit ? static_cast<int64_t>(product) : 0;
}

}  // namespace

// Must agree with what SaveOwnPart writes: adding a field there means raising kOwnPartBytes too.
uint32_t GTransformAttribute::StoredSize() const { return GAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GTransformAttribute::SaveOwnPart(Medium& medium) const {
  // The version goes first because restoring checks it before it reads any field.
  model::WriteVersionWord(medium, kVersion);
  for (int16_t value : {angle_, translation_.x, translation_.y}) model::WriteField(medium, value);
  model::WriteField(medium, scaleX_);
  model::WriteField(medium, scaleY_);
}

template <class Medium>
void GTransformAttribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // The fields are collected in locals, so a read that fails halfway leaves the object with all
  // its old values.
  int16_t angle = 0;
  GPoint translation;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  if (!model::ReadField(medium, angle) || !model::ReadField(medium, translation.x) ||
      !model::ReadField(medium, translation.y) || !model::ReadField(medium, scaleX) ||
      !model::ReadField(medium, scaleY)) {
    return;
  }
  angle_ = angle;
  translation_ = translation;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
}

bool GTransformAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  // The static cast relies on the class id comparison above, which has to stay ahead of it.
  auto* transform = static_cast<const GTransformAttribute*>(other);
  return transform->angle_ == angle_ && transform->scaleX_ == scaleX_ && transform->scaleY_ == scaleY_ &&
         transform->translation_ == translation_;
}

uint16_t GTransformAttribute::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

void GTransformAttribute::SetScale(const ScalePair& scale) {
  scaleX_ = scale.first;
  scaleY_ = scale.second;
}

GTransformAttribute* ComposeTransforms(const GTransformAttribute& outer, const GTransformAttribute& inner) {
  // The caller owns the returned object.
  return new GTransformAttribute(ComposedTransform(outer, inner));
}

GTransformAttribute ComposedTransform(const GTransformAttribute& outer, const GTransformAttribute& inner) {
  GPoint outerOffset;
  GPoint innerOffset;
  GTransformAttribute::ScalePair outerScale;
  GTransformAttribute::ScalePair innerScale;
  outer.Translation(outerOffset);
  inner.Translation(innerOffset);
  outer.Scale(outerScale);
  inner.Scale(innerScale);
  // With an outer x of 100, an outer x scale of 2.0 and an inner x of 10, the result is 100 + 20 =
  // 120.
  const GPoint offset{Wrap16(outerOffset.x + ScaledOffset(innerOffset.x, outerScale.first)),
                      Wrap16(outerOffset.y + ScaledOffset(innerOffset.y, outerScale.second))};
  // The angles are added in 64 bits and then wrapped at 16 bits, not reduced to a full turn: 300 +
  // 90 stays 390.
  return GTransformAttribute(Wrap16(int64_t{outer.Angle()} + inner.Angle()), offset,
                             {innerScale.first * outerScale.first, innerScale.second * outerScale.second});
}

template class PersistablePart<GTransformAttribute, GAttribute>;
