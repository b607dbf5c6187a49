#pragma once

#include <cstdint>
#include <memory>

#include "model/core/ConcretePersistable.h"
#include "model/core/GCountedPtr.h"
#include "ol/strings/OLCString.h"
#include "pipeline/filters/GVersionOnlyLevel.h"
#include "pipeline/filters/spooling/SpoolingFilter.h"

// Turns a document into a booklet: sheets printed on both sides with two pages a side,
// which folded in the middle read in page order. Every page is spooled; at the end the
// document is padded with blank pages to a multiple of four, put into imposition order
// (outermost sheet first, or innermost first for a finisher that asks for it), the
// cover sheet's pages are given the first page's tray and paper, and the whole document
// goes through a private n-up filter set to two pages a side.
class GBookletFilter : public ConcretePersistable<GBookletFilter, GVersionOnlyLevel<1105, pipeline::SpoolingFilter>> {
 public:
  static constexpr uint16_t kClassId = 1105;
  // The class id of the n-up filter that places the pages two to a side, and the page
  // flags of a booklet document.
  static constexpr uint16_t kNupFilterClassId = 1101;
  static constexpr uint32_t kBookletPageFlags = 62;

  explicit GBookletFilter(const int32_t& id = 0);
  GBookletFilter(const GBookletFilter& other);
  ~GBookletFilter() override;

  bool IsEquivalentTo(const MPersistentObject* other) const override;
  void Reset() override;
  GCommandRef ExecuteCommand(const GCommandRef& command) override;
  bool CanScalePages() const override { return true; }
  PageScale GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings, int32_t pageNumber,
                         int32_t* mode) override;
  uint32_t GetPageFlags() override { return pageFlags_; }
  // The booklet keeps the base command passing: composites are taken apart.
  GCommand* PutCommand(GCommand* command) override { return GPeripheral::PutCommand(command); }

  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t FlushDocument(GCommand* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;

 protected:
  bool IsSpooledCommand(const GCommand& command) const override;
  bool PassesDocumentEnd() const override { return flushed_; }
  void ResetOwnState() override;

 private:
  // Sets the document up for two pages a side on the booklet's sheet.
  void PrepareDocumentState(MPersistentObject* state);
  // Gives the cover sheet's pages the first page's tray and paper; answers whether the
  // second page differed from the cover.
  bool MatchCover(uint32_t side, const GCommandRef& front, const GCommandRef& back);
  uint16_t Emit(GCommand* end);
  // The private n-up filter, made when missing.
  GPeripheral* NupFilter();

  GCountedPtr firstPageState_;
  uint32_t pageCount_ = 0;
  bool flushed_ = false;
  int16_t binding_ = 0;
  int16_t imposition_ = 0;
  std::unique_ptr<GPeripheral> nup_;
  GCountedPtr documentState_;
  uint32_t pageFlags_ = 0;
  int16_t coverTray_ = 0;
  int16_t bodyTray_ = 0;
  OLCString coverType_;
  OLCString bodyType_;
};

