#pragma once

#include <cstdint>

#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"

class GCommand;
class GTransformAttribute;

// What the page filters that move page content share: they keep no merged state of
// their own and apply no attributes, they can scale pages, and they answer the scaling
// query with (0, 0) when the job asks for scaling mode 3. It is no persistable class of
// its own: each filter stores its peripheral part and then its own.
class GeometryFilter : public GPeripheral {
 public:
  // The scaling mode in which every scaling filter reports no scale.
  static constexpr int32_t kScalingSuppressed = 3;
  static constexpr uint16_t kDocumentStartClassId = 705;
  static constexpr uint16_t kDocumentEndClassId = 706;
  static constexpr uint16_t kPageStartClassId = 709;
  static constexpr uint16_t kPageEndClassId = 710;
  static constexpr uint16_t kFlushDocumentClassId = 718;

  using GPeripheral::GPeripheral;
  GeometryFilter(const GeometryFilter& other) = default;

  void MergeCommandState(MPersistentObject* state) override;
  void ApplyChangedAttributes(const int32_t& stateId) override;
  bool CanScalePages() const override;

 protected:
  static bool ScalingSuppressed(const int32_t* mode) { return mode != nullptr && *mode == kScalingSuppressed; }
  // The page start followed by a null command whose graphic state holds the transform
  // (which the composite then owns); the page start is made an owned copy first.
  static GCommandRef WrapPageStart(GCommand* pageStart, GTransformAttribute* transform);
};
