#pragma once

#include <cstdint>

#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GDocumentCommand.h"
#include "pipeline/filters/spooling/PageCommands.h"
#include "pipeline/filters/spooling/PageSpool.h"

class GPageEnd;
class GPageStart;

namespace pipeline {

// What the page-reordering filters (copies, manual duplex, reverse order, booklet) share:
// while a filter spools a document, every page goes into a page file of its own and
// every command it does not keep comes back as a GNoCommand; at the document end (or the
// flush command) the filter hands on the whole reordered document as one command
// composite. A spool failure drops the document, disables the filter and reports status
// 2. The class adds nothing to what a filter stores: each filter stores its peripheral
// part and its own fields.
class SpoolingFilter : public GPeripheral {
 public:
  // The class id of the flush command, which emits what was spooled so far.
  static constexpr uint16_t kFlushCommandClassId = GDocumentCommand::kFlushClassId;
  // The status of a spool failure.
  static constexpr uint16_t kSpoolFailed = 2;

  // A whole document that a spooling filter ahead of this one emitted (a command
  // composite that starts with a document start, or the rest of one after a flush) is
  // taken apart page by page when the filter is not spooling one of its own: its pages
  // are linked as they are, without being spooled again. No-commands and error commands
  // pass unchanged.
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override;
  GCommandRef ExecuteCommand(const GCommandRef& command) override;
  void MergeCommandState(MPersistentObject*) override {}
  void ApplyChangedAttributes(const int32_t&) override {}

  // The spool of the document in progress (tests look at its files).
  const PageSpool& Spool() const { return spool_; }

 protected:
  SpoolingFilter(const int32_t& id, const char16_t* pagePrefix, const char16_t* fontExtension);
  // The peripheral part only: a copy starts with nothing spooled.
  SpoolingFilter(const SpoolingFilter& other);
  SpoolingFilter& operator=(const SpoolingFilter&) = delete;

  // Whether the command goes into the page file: graphics and null commands, unless the
  // filter says otherwise.
  virtual bool IsSpooledCommand(const GCommand& command) const;
  // Whether a document end is handed back without being executed (the booklet after a
  // flush).
  virtual bool PassesDocumentEnd() const { return false; }
  // What the filter clears of its own on an abort and on a spool failure.
  virtual void ResetOwnState() {}
  // Whether an incoming document is taken apart now (the filter spools none of its own).
  virtual bool UnpacksDocuments() const { return false; }
  // Whether an incoming composite without a document start continues a document this
  // filter took apart: what a filter ahead emits at the document end after its flush.
  virtual bool ContinuesUnpackedDocument() const { return false; }
  // A flush command of an incoming document was executed.
  virtual void UnpackedFlush() {}
  // A piece of a page arrived without the page start before it.
  virtual void UnpackedPieceWithoutStart() {}
  // Links a page of an incoming document; the filter may change its page start and page
  // end first (PageCommands). 0 when linked, else the status of the failure, with which
  // the incoming document fails.
  [[nodiscard]] virtual uint16_t LinkUnpackedPage(const GCommandRef& page);

  // Drops the spooled document, disables the filter and clears its own state.
  void ResetSpool();
  // The common page start and page end: status 0, or kSpoolFailed after a reset.
  [[nodiscard]] uint16_t BeginSpooledPage(GPageStart* start);
  // The finished page (none after a failure and reset).
  [[nodiscard]] GCommandRef FinishSpooledPage(GPageEnd* end);
  [[nodiscard]] uint16_t SaveFonts();

  PageSpool& Spooler() { return spool_; }

 private:
  GCommandRef UnpackDocument(const GCommandRef& document);
  // The document fails with the status on the page: its spool is dropped and the filter
  // disabled, and the error command takes the place of the document.
  GCommandRef FailUnpackedDocument(uint16_t status, const GCommandRef& page);

  PageSpool spool_;
};

}  // namespace pipeline
