#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GTransformAttribute.h"
#include "pipeline/filters/geometry/GeometryFilter.h"

// Prints every page of a document at the percentage of its ScaleChoice, about the page's
// own origin: the page's transform keeps its translation and is multiplied in scale; the
// transform of every graphic is multiplied in translation and scale. A percentage of 100,
// none, or one of 0 or less leaves the document alone (the filter is off for it).
class GScalePageFilter : public Persistable<GScalePageFilter, GeometryFilter> {
 public:
  static constexpr uint16_t kClassId = 1104;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kScalingFlags = 10;

  GScalePageFilter();
  GScalePageFilter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                   const int32_t& id);
  GScalePageFilter(const GScalePageFilter& other) = default;

  uint32_t StoredSize() const override;
  PageScale GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings, int32_t pageNumber,
                         int32_t* mode) override;
  uint32_t GetPageFlags() override;

  float Scale() const { return scale_; }
  const GTransformAttribute& ScaleTransform() const { return transform_; }

 protected:
  GCommandRef OnPageStart(const GCommandRef& command) override;
  GCommandRef OnPageContent(const GCommandRef& command) override;
  void ReadDocumentStart(GCommand& command) override;

 private:
  friend class PersistablePart<GScalePageFilter, GeometryFilter>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  GCommandRef TakePageStart(GCommand& command);

  GTransformAttribute transform_;
  float scale_ = 1.0f;
  int32_t active_ = 0;
};

extern template class PersistablePart<GScalePageFilter, GeometryFilter>;
