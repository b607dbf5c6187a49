#pragma once

#include <cstdint>
#include <memory>

#include "model/core/Persistable.h"
#include "model/media/GMedia.h"
#include "model/values/GPoint.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/services/WatermarkDescription.h"

namespace pipeline {
class JobDriver;
}

// Puts the document's watermark on its pages: on the first page only (mode 1) or on
// every page (mode 2), as the chosen watermark says. At the document start it reads the
// chosen watermark from the job state and keeps its description; at the end of each page
// that carries it, the job driver builds the watermark as one command, which goes in
// front of the page end, so that it is the last thing drawn on the page. A document
// without a watermark disables the filter.
class WGWatermarkFilter : public Persistable<WGWatermarkFilter, GPeripheral> {
 public:
  static constexpr uint16_t kClassId = 1102;
  static constexpr uint32_t kVersion = 1;
  enum Mode : int32_t { kNoWatermark = 0, kFirstPageOnly = 1, kEveryPage = 2 };

  WGWatermarkFilter() = default;
  explicit WGWatermarkFilter(const int32_t& id) : Persistable(id) {}
  // Copies the peripheral part; the job's fields start cleared.
  WGWatermarkFilter(const WGWatermarkFilter& other) : Persistable(other) {}
  WGWatermarkFilter& operator=(const WGWatermarkFilter&) = delete;
  ~WGWatermarkFilter() override;

  uint32_t StoredSize() const override;
  GCommandRef ExecuteCommand(const GCommandRef& command) override;
  void MergeCommandState(MPersistentObject*) override {}
  void ApplyChangedAttributes(const int32_t&) override {}
  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t FlushDocument(GCommand* command) override;
  uint16_t AbortJob(GJobAbort* command) override;

  // The watermark colour from the chosen components and shade (a shade of 255 counts as
  // 232): each component that is on stays full, the others take the shade; with text
  // printed as black all three take the shade. Answers whether text prints as black.
  virtual int32_t MapColour(int16_t shade, uint8_t& red, uint8_t& green, uint8_t& blue);
  // Decides the mode from the chosen watermark and loads its description; 0 or 1.
  virtual int32_t Setup(MPersistentObject* watermark);
  // The watermark command for the current page, asked of the job driver.
  virtual void BuildWatermark();
  virtual void ReleaseWatermark();
  virtual int32_t EndJob();
  virtual int32_t LoadWatermark(MPersistentObject* watermark);

  int32_t WatermarkMode() const { return mode_; }
  int32_t PageCounter() const { return pageCounter_; }
  bool IsLoaded() const { return loaded_ != 0; }
  uint32_t WatermarkHandle() const { return handle_; }
  const pipeline::WatermarkDescription& Description() const { return description_; }

 private:
  friend class PersistablePart<WGWatermarkFilter, GPeripheral>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  // Whether the page being counted carries the watermark.
  bool PageQualifies() const;
  void TakePageMedia(MPersistentObject* pageState);
  GCommandRef EndPageWithWatermark(const GCommandRef& pageEnd);
  void ClearJob();

  pipeline::JobDriver* driver_ = nullptr;
  int32_t pageCounter_ = 0;
  int32_t mode_ = kNoWatermark;
  int32_t loaded_ = 0;
  GCommandRef watermark_;
  std::unique_ptr<GMedia> currentMedia_;
  std::unique_ptr<GMedia> nextMedia_;
  pipeline::WatermarkDescription description_;
  uint32_t handle_ = 0;
  GPoint pageSize_;
};

extern template class PersistablePart<WGWatermarkFilter, GPeripheral>;
