#pragma once

#include <cstdint>
#include <vector>

#include "model/core/Persistable.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "pipeline/filters/geometry/GeometryFilter.h"
#include "pipeline/filters/geometry/NupLayout.h"

namespace pipeline {
class JobDriver;
}

// Prints several logical pages on one sheet side, rewriting the command stream without
// spooling: every page start becomes a transform that scales and places the page into
// the next cell of a grid; only the first page of a sheet keeps a real page start (with
// the sheet's orientation and media) and only the page that fills the last cell a real
// page end; every page end draws its cell's border; a document end closes a partly
// filled sheet. A layout that cannot be made (no sheet size, no room, an unknown page
// order, fewer than two pages per sheet) turns the filter off for the job.
class GNupFilter : public Persistable<GNupFilter, GeometryFilter> {
 public:
  static constexpr uint16_t kClassId = 1101;
  static constexpr uint32_t kVersion = 3;
  static constexpr uint32_t kLayoutFlags = 42;
  static constexpr int16_t kDefaultMargin = 120;
  static constexpr int32_t kDefaultGap = 30;

  GNupFilter();
  // The owner is the job driver the filter works for until a document start names one.
  GNupFilter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes, const int32_t& id,
             pipeline::JobDriver* owner);
  GNupFilter(const GNupFilter& other) = default;

  uint32_t StoredSize() const override;
  void Reset() override;
  PageScale GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings, int32_t pageNumber,
                         int32_t* mode) override;
  uint32_t GetPageFlags() override;

  // Back to the defaults of a reset: one page per sheet, nothing configured.
  virtual int32_t ResetLayout();
  // Pages per sheet, page order and borders from the document's NUpSettings; one page
  // per sheet without them or when the device lays pages out itself.
  virtual void ReadSettings(MPersistentObject* documentState);
  // The sheet and output media, the document's orientation and the sheet's margins from
  // the document's page media.
  virtual void ReadMedia(MPersistentObject* documentState);
  // Reads the settings and media and lays out the grid and its cells.
  virtual void Configure(MPersistentObject* documentState);

  bool IsConfigured() const { return configured_ != 0; }
  int16_t PagesPerSheet() const { return pagesPerSheet_; }
  int16_t PageIndex() const { return pageIndex_; }
  int16_t Rows() const { return rows_; }
  int16_t Columns() const { return columns_; }
  int32_t GridRotation() const { return gridRotation_; }
  const std::vector<NupLayout::Cell>& Cells() const { return cells_; }
  const GTransformAttribute& NupTransform() const { return transform_; }

 protected:
  GCommandRef OnDocumentStart(const GCommandRef& command) override;
  GCommandRef OnPageStart(const GCommandRef& command) override;
  GCommandRef OnPageEnd(const GCommandRef& command) override;
  GCommandRef OnDocumentEnd(const GCommandRef& command) override;
  GCommandRef OnFlushDocument(const GCommandRef& command) override;
  GCommandRef OnPageContent(const GCommandRef& command) override;
  void ReadDocumentStart(GCommand& command) override;

 private:
  friend class PersistablePart<GNupFilter, GeometryFilter>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void ClearRunTimeFields();
  void ReadMargins();
  NupLayout::Sheet SheetLayout() const;
  // Leaves the job's pages alone: one page per sheet, the filter off.
  void FallBackToSinglePages();
  GCommandRef TakePageStart(GCommand& command);
  // The first page of a sheet carries the sheet's orientation and media.
  void StartSheet(MPersistentObject& state, int32_t pageOrientationValue);
  GCommandRef TakePageEnd(GCommand& command);
  GCommandRef CloseSheet(GCommand& command);
  GCommand* BorderCommand(const NupLayout::Cell& cell) const;
  // The page's media turned to the orientation by the job driver.
  GMedia TurnedMedia(const GMedia& media, int32_t orientation) const;
  int32_t RelativeRotation(int32_t pageOrientation) const;
  const NupLayout::Cell& CellOf(int64_t pageNumber) const;
  void RewriteState(GCommand& command) const;
  // True when the command's state changed.
  bool RewriteStateOf(GCommand& command) const;

  int32_t configured_ = 0;
  int16_t leftMargin_ = kDefaultMargin;
  int16_t rightMargin_ = kDefaultMargin;
  int16_t topMargin_ = kDefaultMargin;
  int16_t bottomMargin_ = kDefaultMargin;
  int32_t verticalGap_ = kDefaultGap;
  int32_t horizontalGap_ = kDefaultGap;
  int16_t pagesPerSheet_ = 2;
  int16_t pageOrder_ = 0;
  float scaleX_ = 0.0f;
  float scaleY_ = 0.0f;
  int16_t pageIndex_ = 0;
  int16_t rows_ = 0;
  int16_t columns_ = 0;
  int32_t gridRotation_ = 0;
  GTransformAttribute transform_;
  int32_t documentOrientation_ = 0;
  int32_t pageOrientation_ = 0;
  int32_t borders_ = 0;
  GMedia pageMedia_;
  GMedia sheetMedia_;
  GMedia outputMedia_;
  std::vector<NupLayout::Cell> cells_;
  pipeline::JobDriver* jobDriver_ = nullptr;
};

extern template class PersistablePart<GNupFilter, GeometryFilter>;
