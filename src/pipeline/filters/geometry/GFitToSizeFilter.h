#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/filters/geometry/GeometryFilter.h"

namespace pipeline {
class JobDriver;
}

// Prints a document laid out for one paper on another (FitToOtherSizeChoice 1 with a
// FitTargetMedia): every page whose media differs from the target gets the target,
// turned to the page's orientation, and its content is centred on it unscaled or, with
// ScalePageChoice 1, scaled to the target's printable area.
class GFitToSizeFilter : public Persistable<GFitToSizeFilter, GeometryFilter> {
 public:
  static constexpr uint16_t kClassId = 1103;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kScalingFlags = 10;

  GFitToSizeFilter();
  GFitToSizeFilter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                   const int32_t& id);
  GFitToSizeFilter(const GFitToSizeFilter& other) = default;

  uint32_t StoredSize() const override;
  PageScale GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings, int32_t pageNumber,
                         int32_t* mode) override;
  uint32_t GetPageFlags() override;

  // The transform that puts a page of the first medium on the second: centred unscaled,
  // or scaled to the target's printable area. The identity when a printable extent the
  // scaling divides by is empty.
  static GTransformAttribute Fit(const GMedia& page, const GMedia& target, bool scaleToFit);

  const GMedia& TargetMedia() const { return targetMedia_; }
  const GTransformAttribute& FitTransform() const { return fitTransform_; }

 protected:
  GCommandRef OnPageContent(const GCommandRef& command) override;
  void ReadDocumentStart(GCommand& command) override;
  void ReadPageStart(GCommand& command) override;

 private:
  friend class PersistablePart<GFitToSizeFilter, GeometryFilter>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // A copy of the target turned to the orientation, with the page's media type.
  GMedia TargetFor(const GMedia& target, const GMedia& page, MPersistentObject* pageState) const;

  GTransformAttribute fitTransform_;
  GMedia pageMedia_;
  GMedia targetMedia_;
  int32_t scaleToFit_ = 0;
  pipeline::JobDriver* jobDriver_ = nullptr;
};

extern template class PersistablePart<GFitToSizeFilter, GeometryFilter>;
