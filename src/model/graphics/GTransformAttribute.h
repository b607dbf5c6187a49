#pragma once

#include <cstdint>
#include <utility>

#include "model/attributes/GAttribute.h"
#include "model/core/Persistable.h"
#include "model/values/GPoint.h"

// Rotation, translation and scale with which page filters place a page's graphics.
class GTransformAttribute : public Persistable<GTransformAttribute, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 103;
  static constexpr uint32_t kVersion = 1;

  using ScalePair = std::pair<float, float>;

  GTransformAttribute() = default;
  GTransformAttribute(int16_t angle, const GPoint& translation, const ScalePair& scale)
      : angle_(angle), translation_(translation), scaleX_(scale.first), scaleY_(scale.second) {}
  GTransformAttribute(const GTransformAttribute& other) = default;
  GTransformAttribute& operator=(const GTransformAttribute& other) = default;

  uint32_t StoredSize() const override;
  // Same class, attribute id, angle, scale factors and translation.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  void SetAngle(int16_t angle) { angle_ = angle; }
  void SetTranslation(const GPoint& translation) { translation_ = translation; }
  void SetScale(const ScalePair& scale);
  int16_t Angle() const { return angle_; }
  void Translation(GPoint& out) const { out = translation_; }
  void Scale(ScalePair& out) const { out = {scaleX_, scaleY_}; }

 private:
  friend class PersistablePart<GTransformAttribute, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int16_t angle_ = 0;
  GPoint translation_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
};

// A new transform (attribute id 0) that applies the inner transform inside the outer
// one: angles add, the inner translation is scaled by the outer scale (truncated towards
// zero) and added to the outer translation, scales multiply. The rotation does not act
// on the translation. Angles and translations wrap at 16 bits.
GTransformAttribute* ComposeTransforms(const GTransformAttribute& outer, const GTransformAttribute& inner);
// The same composition as a value, for callers that store it into a transform they hold.
GTransformAttribute ComposedTransform(const GTransformAttribute& outer, const GTransformAttribute& inner);

extern template class PersistablePart<GTransformAttribute, GAttribute>;
