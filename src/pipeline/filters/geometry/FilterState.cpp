/*
 * Conversions to 16-bit dots, and the replacing of a transform inside a graphic state.
 * ReplaceTransformIn does the work of taking the transform out, rewriting it and adding it again;
 * ComposeTransformIn only supplies the calculation.
 */
#include "pipeline/filters/geometry/FilterState.h"

#include <cmath>
#include <limits>
#include <memory>

#include "model/core/MPersistentObject.h"

namespace geometry {

int16_t ToDots(double value) {
  // Needed first because fmax drops a NaN and would answer the low limit, -32768, instead of 0.
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int16_t>::min();
  constexpr double kHigh = std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(std::trunc(std::fmin(std::fmax(value, kLow), kHigh)));
}

int16_t Dots(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

int16_t Scaled(int16_t length, float scale) { return ToDots(length * static_cast<double>(scale)); }

bool IsIdentity(const GTransformAttribute& transform) {
  static const GTransformAttribute identity;
  return transform.IsEquivalentTo(&identity);
}

std::optional<GTransformAttribute> ReplaceTransformIn(MPersistentObject* state, const TransformComposer& compose) {
  if (state == nullptr) return std::nullopt;
  std::unique_ptr<MPersistentObject> removed(state->RemoveByClassId(GTransformAttribute::kClassId));
  auto* current = dynamic_cast<GTransformAttribute*>(removed.get());
  if (current == nullptr) return std::nullopt;
  const GTransformAttribute values = compose(*current);
  GPoint translation;
  GTransformAttribute::ScalePair scale;
  values.Translation(translation);
  values.Scale(scale);
  // Only angle, translation and scale are copied over, so the attribute keeps its id.
  current->SetAngle(values.Angle());
  current->SetTranslation(translation);
  current->SetScale(scale);
  GTransformAttribute result(*current);
  // The state may drop it in favour of an equivalent child: only the copy is answered.
  state->Add(removed.release());
  return result;
}

std::optional<GTransformAttribute> ComposeTransformIn(MPersistentObject* state, const GTransformAttribute& outer) {
  return ReplaceTransformIn(state, [&outer](const GTransformAttribute& current) {
    return ComposedTransform(outer, current);
  });
}

}  // namespace geometry
