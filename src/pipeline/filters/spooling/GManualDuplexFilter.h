#pragma once

#include <cstdint>

#include "model/core/GCountedPtr.h"
#include "model/core/Persistable.h"
#include "pipeline/filters/spooling/SpoolingFilter.h"

// Prints two-sided documents on a printer that cannot (or must not, for the paper) turn
// the sheet itself. It takes duplex away from the printer, spools every page, emits one
// parity of pages at the flush command (the first pass) and the other at the document
// end (the second pass, fed from the reinsertion tray the user puts the printed stack
// back into). The parity and direction of each pass follow from the output bin's
// delivery and the configured manual duplex mode; an odd page count gets a blank page;
// first-pass pages are turned for long-edge binding (a one-page document prints upright).
class GManualDuplexFilter : public Persistable<GManualDuplexFilter, pipeline::SpoolingFilter> {
 public:
  static constexpr uint16_t kClassId = 1110;
  static constexpr uint32_t kVersion = 1;
  // The page orders of a pass.
  enum PageOrder : int32_t { kOddAscending = 0, kOddDescending = 1, kEvenAscending = 2, kEvenDescending = 3 };

  explicit GManualDuplexFilter(int16_t reinsertionTray = 0, const int32_t& id = 0);
  GManualDuplexFilter(const GManualDuplexFilter& other);

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint32_t GetPageFlags() override { return active_ ? 4 : 0; }

  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t FlushDocument(GCommand* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;

  int16_t ReinsertionTray() const { return reinsertionTray_; }
  int32_t FlushOrder() const { return flushOrder_; }
  int32_t EndOrder() const { return endOrder_; }

 protected:
  void ResetOwnState() override;
  bool UnpacksDocuments() const override { return !active_; }
  [[nodiscard]] uint16_t LinkUnpackedPage(const GCommandRef& page) override;

 private:
  friend class PersistablePart<GManualDuplexFilter, pipeline::SpoolingFilter>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  // Whether the document needs the filter; may take duplex away from the printer.
  bool Decide(MPersistentObject* state, pipeline::JobDriver* driver);
  void ComputePassOrders();
  // Sets the page up for the pass it belongs to.
  void AdjustPage(MPersistentObject* state);
  void TurnFirstPageBack();
  // The first pass: when no flush came, the document end emits it first.
  void EmitFirstPass(GCommand* flush);
  void EmitPass(int32_t order);
  void EmitEntry(const GCommandRef& page, int32_t order, uint32_t index, bool firstCopy);

  int16_t reinsertionTray_ = 0;
  int16_t bodyTray_ = 0;
  GCountedPtr savedPageState_;
  uint32_t pageCount_ = 0;
  uint32_t countAtFlush_ = 0;
  bool flushed_ = false;
  int16_t outputBin_ = 0;
  int16_t passTray_ = 0;
  int16_t savedReinsertionTray_ = 0;
  int16_t duplex_ = 0;
  int32_t mode_ = 0;
  int32_t flushOrder_ = 0;
  int32_t endOrder_ = 0;
  bool active_ = false;
  int32_t reinsertionCapacity_ = -1;
  int16_t firstPageTray_ = 0;
  // The first page was turned halfway for a long-edge binding.
  bool firstPageTurned_ = false;
  bool secondPass_ = false;
  int32_t copies_ = 1;
};

extern template class PersistablePart<GManualDuplexFilter, pipeline::SpoolingFilter>;
