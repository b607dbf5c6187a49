#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/filters/geometry/GeometryFilter.h"

class GMediaPool;

namespace pipeline {
class JobDriver;
}

// Gives pages the unprintable margins of the printer's configured media instead of their
// own: each page gets the pool's media of its size (for a custom size, the pool's
// reference entry lends its margins). With KZEmulateVXMargins the content is scaled and
// shifted into the area printable on the pool's media; with KZSymmetricalMargins alone
// only the media is substituted.
class GEmulateMarginsFilter : public Persistable<GEmulateMarginsFilter, GeometryFilter> {
 public:
  static constexpr uint16_t kClassId = 1108;
  static constexpr uint32_t kVersion = 1;
  // Page flags outside a document, and while a document uses the filter.
  static constexpr int32_t kIdleFlags = 0x8000;
  static constexpr int32_t kActiveFlags = 42;
  // The pool's entry whose margins every custom size takes.
  static constexpr int16_t kCustomReferenceCode = 17384;
  enum Mode : int32_t { kEmulateMargins = 0, kSymmetricalMarginsOnly = 1 };

  GEmulateMarginsFilter();
  GEmulateMarginsFilter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                        const int32_t& id);
  GEmulateMarginsFilter(const GEmulateMarginsFilter& other) = default;

  uint32_t StoredSize() const override;
  PageScale GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings, int32_t pageNumber,
                         int32_t* mode) override;
  uint32_t GetPageFlags() override;

  int32_t ModeValue() const { return mode_; }
  const GTransformAttribute& EmulationTransform() const { return transform_; }
  const GMedia& EmulatedMedia() const { return emulatedMedia_; }

 protected:
  GCommandRef OnDocumentEnd(const GCommandRef& command) override;
  GCommandRef OnPageContent(const GCommandRef& command) override;
  void ReadDocumentStart(GCommand& command) override;
  void ReadPageStart(GCommand& command) override;

 private:
  friend class PersistablePart<GEmulateMarginsFilter, GeometryFilter>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // The emulated media and transform for a page of the media; kept while the pages'
  // media stays the same.
  void ComputeEmulation(const GMedia& page);
  // The pool's media for the page's size, as the page's media; false when the pool has
  // none.
  bool FindEmulatedMedia(const GMedia& page);
  GMediaPool* ConfiguredPool() const;
  GTransformAttribute EmulationOf(const GMedia& page) const;

  int32_t pageFlags_ = kIdleFlags;
  int32_t mode_ = kEmulateMargins;
  GTransformAttribute transform_;
  GMedia lastPageMedia_;
  GMedia emulatedMedia_;
  int32_t equalMargins_ = 0;
  pipeline::JobDriver* jobDriver_ = nullptr;
};

extern template class PersistablePart<GEmulateMarginsFilter, GeometryFilter>;
