#pragma once

#include <cstdint>
#include <optional>

#include "model/core/ConcretePersistable.h"
#include "model/core/GCountedPtr.h"
#include "pipeline/filters/GVersionOnlyLevel.h"
#include "pipeline/filters/spooling/SpoolingFilter.h"

// Makes copies on the host when the printer must not make them itself, and tells the
// printer to make one.
// - Copies of the whole job (JobCopies above 1) for a printer without a collation unit,
//   unless a filter ahead already makes them (HostCopies 1) or the job has no spool
//   directory (the printer is then told the copies): the document is emitted as
//   many times as copies are wanted, set after set (1, 2, 3, 1, 2, 3). A two-sided set of
//   an odd number of sides is closed with a blank back, so that no sheet holds two sets.
// - Page copies of a document whose tray-1 media is of the temperature class "LOW" and
//   that asks for more copies than the printer is told to make: every page is emitted as
//   many times as copies are wanted, one copy after the other. A page's own copy count
//   applies to it and to the later pages that carry none.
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
  [[nodiscard]] uint16_t LinkUnpackedPage(const GCommandRef& page) override;

 private:
  // Whether the document's tray-1 media is of the class "LOW".
  static bool IsLowTemperatureMedia(const MPersistentObject* state, const MPersistentObject* configuration);
  // Whether the printer collates copies of the whole job itself.
  static bool PrinterCollates(const MPersistentObject* configuration);
  // Links the repeats of the page after its first entry.
  void LinkRepeats(const GCommandRef& page, uint16_t repeats);
  // The copies a page is linked for: its own count (or the document's) for page copies,
  // once for whole sets.
  uint16_t LinkedCopiesOf(std::optional<uint16_t> pageCount) const;
  // Keeps the state of the page last begun: a blank back that closes a set takes it.
  void NotePageState(const MPersistentObject* state);
  // Links the sets after the first.
  void LinkFurtherSets();
  // Adds the entries not yet emitted to the document composite.
  void Replay();

  bool active_ = false;
  // The copies are whole sets of the document, not repeats of each page.
  bool wholeSets_ = false;
  bool twoSided_ = false;
  GCountedPtr lastPageState_;
  bool flushed_ = false;
  // A flush came inside an incoming document: the rest of that document arrives as a
  // composite of its own, taken apart as well.
  bool flushSeen_ = false;
  // The copies of each page, or the number of sets.
  uint16_t copyCount_ = 1;
  // The first page-list entry not yet emitted: a flush emits the entries so far, the
  // document end the rest, whatever their numbers.
  size_t emitted_ = 0;
};

