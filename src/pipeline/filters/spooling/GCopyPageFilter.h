#pragma once

#include <cstdint>

#include "model/core/ConcretePersistable.h"
#include "pipeline/filters/GVersionOnlyLevel.h"
#include "pipeline/filters/spooling/SpoolingFilter.h"

// Makes copies of pages on the host when the printer must not make them itself: for a
// document whose tray-1 media is of the temperature class "LOW" and that asks for more
// copies than the printer is told to make, the printer is told to make one and every
// page is emitted as many times as copies are wanted, one copy after the other. A page's
// own copy count applies to it and to the later pages that carry none.
class GCopyPageFilter : public ConcretePersistable<GCopyPageFilter, GVersionOnlyLevel<1113, pipeline::SpoolingFilter>> {
 public:
  static constexpr uint16_t kClassId = 1113;

  explicit GCopyPageFilter(const int32_t& id = 0);
  GCopyPageFilter(const GCopyPageFilter& other);

  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint32_t GetPageFlags() override { return active_ ? 4 : 0; }

  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t FlushDocument(GCommand* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;

 protected:
  void ResetOwnState() override;
  bool UnpacksDocuments() const override { return !active_ || flushSeen_; }
  bool ContinuesUnpackedDocument() const override { return flushSeen_; }
  void UnpackedFlush() override { flushSeen_ = true; }
  bool LinkUnpackedPage(const GCommandRef& page) override;

 private:
  // Whether the document's tray-1 media is of the class "LOW".
  static bool IsLowTemperatureMedia(const MPersistentObject* state, const MPersistentObject* configuration);
  // Adds the entries not yet emitted to the document composite.
  void Replay();

  bool active_ = false;
  bool flushed_ = false;
  // A flush came inside an incoming document: the rest of that document arrives as a
  // composite of its own, taken apart as well.
  bool flushSeen_ = false;
  uint16_t copyCount_ = 1;
  // The first page-list entry not yet emitted: a flush emits the entries so far, the
  // document end the rest, whatever their numbers.
  size_t emitted_ = 0;
};

