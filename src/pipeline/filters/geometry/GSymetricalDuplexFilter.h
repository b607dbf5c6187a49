#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GTransformAttribute.h"
#include "pipeline/filters/geometry/GeometryFilter.h"

class GMedia;

// Makes the margins of duplexed pages symmetrical on printers with a duplex unit: each
// duplexed page is shrunk by the relative difference between its far and near margins
// and its printable area centred on the paper. It serves documents that carry
// KZAutoDuplexScaling, and scales only when that value is 0.
class GSymetricalDuplexFilter : public Persistable<GSymetricalDuplexFilter, GeometryFilter> {
 public:
  static constexpr uint16_t kClassId = 1117;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kScalingFlags = 10;

  GSymetricalDuplexFilter();
  GSymetricalDuplexFilter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                          const int32_t& id);
  GSymetricalDuplexFilter(const GSymetricalDuplexFilter& other) = default;

  uint32_t StoredSize() const override;
  PageScale GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings, int32_t pageNumber,
                         int32_t* mode) override;
  uint32_t GetPageFlags() override;

  // Scale and translation that centre the medium's printable area with equal margins;
  // the identity for a medium without a printable extent or whose margins would shrink
  // the page to nothing.
  static GTransformAttribute SymmetricalMarginTransform(const GMedia& media);

  const GTransformAttribute& PageTransform() const { return transform_; }
  int16_t Duplex() const { return duplex_; }
  int32_t BackSide() const { return backSide_; }

 protected:
  GCommandRef OnPageStart(const GCommandRef& command) override;
  GCommandRef OnPageContent(const GCommandRef& command) override;
  void ReadDocumentStart(GCommand& command) override;

 private:
  friend class PersistablePart<GSymetricalDuplexFilter, GeometryFilter>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  GCommandRef TakePageStart(GCommand& command);

  GTransformAttribute transform_;
  int16_t duplex_ = 0;
  int16_t autoScaling_ = 0;
  int32_t backSide_ = 0;
};

extern template class PersistablePart<GSymetricalDuplexFilter, GeometryFilter>;
