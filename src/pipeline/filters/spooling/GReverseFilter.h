#pragma once

#include <cstdint>

#include "model/core/ConcretePersistable.h"
#include "model/core/GCountedPtr.h"
#include "ol/strings/OLCString.h"
#include "pipeline/filters/GVersionOnlyLevel.h"
#include "pipeline/filters/spooling/SpoolingFilter.h"

// Emits a document's pages last to first, so that a printer that stacks face up delivers
// them in reading order. On letterhead printed on both sides it keeps every sheet's front
// on the letterhead: a blank page goes before a page that falls on the back of a sheet and
// changes paper or tray, and a final blank page makes the page count even.
class GReverseFilter : public ConcretePersistable<GReverseFilter, GVersionOnlyLevel<1109, pipeline::SpoolingFilter>> {
 public:
  static constexpr uint16_t kClassId = 1109;

  explicit GReverseFilter(const int32_t& id = 0);
  GReverseFilter(const GReverseFilter& other);

  bool IsEquivalentTo(const MPersistentObject* other) const override;
  bool CanScalePages() const override { return true; }
  PageScale GetPageScale(MPersistentObject*, MPersistentObject*, int32_t, int32_t*) override { return {1.0f, 1.0f}; }
  uint32_t GetPageFlags() override { return active_ ? 4 : 0; }

  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t FlushDocument(GCommand* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;

 protected:
  void ResetOwnState() override;
  bool UnpacksDocuments() const override { return !active_; }
  [[nodiscard]] uint16_t LinkUnpackedPage(const GCommandRef& page) override;
  void UnpackedPieceWithoutStart() override { ResetSpool(); }

 private:
  // Whether the document asks for its pages back to front.
  static bool WantsReverse(const MPersistentObject* state);
  uint16_t Emit(GCommand* end);

  uint32_t pageCount_ = 0;
  bool letterheadDuplex_ = false;
  // The state of the blank pages: the first page's.
  GCountedPtr firstPageState_;
  int16_t lastInputBin_ = 0;
  bool insertBlank_ = false;
  OLCString lastMediaType_;
  bool active_ = false;
};

