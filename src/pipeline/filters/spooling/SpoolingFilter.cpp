/*
 * Turns a stream of printer commands into one reordered document, or takes apart a whole document
 * that arrives as a composite. PutCommand chooses the route: single commands go through the base
 * class, while a composite that starts or continues a document goes to UnpackDocument, which links
 * its finished pages one by one. Both routes end in ExecuteCommand, which spools, absorbs or
 * passes on a command and hands out the spooled document at its end or at a flush. They share
 * spool_ and the enabled flag; once a failure has reset the filter, PutCommand returns further
 * commands untouched.
 */
#include "pipeline/filters/spooling/SpoolingFilter.h"

#include <memory>
#include <utility>

#include "model/core/MCountedPtrIterator.h"

#include "pipeline/GCommand.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GGraphic.h"

namespace pipeline {
namespace {

bool StartsWithDocumentStart(GCommand& composite) {
  std::unique_ptr<MCountedPtrIterator> children(composite.NewIterator());
  // Advance must succeed before Current may be read, so an empty composite gives null here and the
  // answer is false.
  const auto* first = children->Advance() ? dynamic_cast<GCommand*>(children->Current()) : nullptr;
  return first != nullptr && first->ClassId() == GDocumentStart::kClassId;
}

}  // namespace

SpoolingFilter::SpoolingFilter(const int32_t& id, const char16_t* pagePrefix, const char16_t* fontExtension)
    : GPeripheral(id), spool_(pagePrefix, fontExtension) {}

// Only the two name parts are taken from the other filter, so each filter works on a spool of its
// own.
SpoolingFilter::SpoolingFilter(const SpoolingFilter& other)
    : GPeripheral(other), spool_(other.spool_.PagePrefix(), other.spool_.FontExtension()) {}

GCommand* SpoolingFilter::PutCommand(GCommand* command) {
  if (command == nullptr || !IsEnabled()) return command;
  const uint16_t classId = command->ClassId();
  // These ids report what an earlier step did rather than ask for work, so they skip even the base
  // class handling.
  if (classId == GNoCommand::kClassId || classId == GErrorCommand::kClassId) return command;
  if (classId != GCommandComposite::kClassId || !UnpacksDocuments()) return GPeripheral::PutCommand(command);
  if (!StartsWithDocumentStart(*command) && !ContinuesUnpackedDocument()) return GPeripheral::PutCommand(command);
  // The counted reference keeps the composite alive while its children are walked; the result is
  // then released without deletion because the caller receives a bare pointer.
  GCommandRef held(command);
  return UnpackDocument(held).ReleaseWithoutDelete();
}

uint16_t SpoolingFilter::LinkUnpackedPage(const GCommandRef& page) {
  spool_.Link(page);
  return 0;
}

// The pages of the document are linked whole; a page split over several children is
// gathered first. The document end (or flush, or abort) brings this filter's document.
// A spooled page that cannot be read back as the filter ahead wrote it fails the
// document, as it fails a replay: its pages are not printed without it. So does a page
// this filter cannot link (a copy of it that cannot be made): the document is not
// passed on without what the filter was to add to it.
GCommandRef SpoolingFilter::UnpackDocument(const GCommandRef& document) {
  GCommandRef pending;
  std::unique_ptr<MCountedPtrIterator> children(document->NewIterator());
  while (IsEnabled() && children->Advance()) {
    GCommandRef child(dynamic_cast<GCommand*>(children->Current()));
    if (!child) continue;
    const uint16_t classId = child->ClassId();
    if (classId == GDocumentStart::kClassId) {
      static_cast<void>(ExecuteCommand(child));
      // Executing the start can disable the filter; the untouched document then goes on instead of
      // being half unpacked.
      if (!IsEnabled()) return document;
    } else if (classId == GDocumentEnd::kClassId || classId == GJobAbort::kClassId) {
      return ExecuteCommand(child);
    } else if (classId == kFlushCommandClassId) {
      GCommandRef result = ExecuteCommand(child);
      // The hook runs after the result is taken, so whatever it changes cannot affect the document
      // just emitted.
      UnpackedFlush();
      return result;
    } else if (child->AsComposite() != nullptr) {
      const PageCommands commands(child);
      // Tested before the page start and end are used, since an unreadable page cannot be trusted
      // to show either.
      if (commands.Unreadable()) return FailUnpackedDocument(GCommandCompositeOnDisk::kUnreadable, child);
      const bool starts = commands.Start() != nullptr;
      const bool ends = commands.End() != nullptr;
      GCommandRef whole;
      if (starts && ends) {
        whole = child;
      } else if (starts) {
        // For a page split as start, middle, end, the first child opens pending, the second is
        // added, and the third is added and moves the gathered page into whole, leaving pending
        // empty for the next page.
        pending = GCommandRef(new GCommandComposite());
        pending->Add(child.Get());
      } else if (pending) {
        pending->Add(child.Get());
        if (ends) whole = std::exchange(pending, GCommandRef());
      } else {
        UnpackedPieceWithoutStart();
      }
      // While a page is still incomplete, whole is empty, the status stays 0 and the loop goes on.
      if (const uint16_t status = whole ? LinkUnpackedPage(whole) : 0; status != 0) {
        return FailUnpackedDocument(status, whole);
      }
    }
  }
  return document;
}

GCommandRef SpoolingFilter::FailUnpackedDocument(uint16_t status, const GCommandRef& page) {
  ResetSpool();
  return GCommandRef(new GErrorCommand(status, page.Get(), 0));
}

bool SpoolingFilter::IsSpooledCommand(const GCommand& command) const {
  return command.IsDerivedFrom(GGraphic::kClassId) || command.ClassId() == GNullCommand::kClassId;
}

GCommandRef SpoolingFilter::ExecuteCommand(const GCommandRef& command) {
  GCommand* executed = command.Get();
  if (executed == nullptr) return command;
  const uint16_t classId = executed->ClassId();
  // A graphic that arrives while no page is being spooled is executed by the base class like other
  // commands.
  if (IsSpooledCommand(*executed) && spool_.IsSpoolingPage()) {
    if (!spool_.Spool(executed)) {
      ResetSpool();
      return GCommandRef(new GErrorCommand(kSpoolFailed, executed, 0));
    }
  } else if (!(classId == GDocumentEnd::kClassId && PassesDocumentEnd())) {
    GCommandRef result = GPeripheral::ExecuteCommand(command);
    // A different object coming back, such as an error, replaces the command and must reach the
    // caller.
    if (result.Get() != executed) return result;
  }
  if (!IsEnabled()) return command;
  if (classId == GDocumentEnd::kClassId || classId == kFlushCommandClassId) {
    GCommandRef document = spool_.TakeDocument();
    // With nothing spooled, the end or flush command itself passes on, so the filters behind still
    // see it.
    return document ? document : command;
  }
  // The command was absorbed; the no-command tells the caller there is nothing to pass on.
  return GCommandRef(new GNoCommand());
}

void SpoolingFilter::ResetSpool() {
  // The filter's own state is cleared last, when the spool is already empty and the filter
  // disabled.
  spool_.Clear();
  Disable();
  ResetOwnState();
}

uint16_t SpoolingFilter::BeginSpooledPage(GPageStart* start) {
  if (spool_.BeginPage(start)) return 0;
  ResetSpool();
  return kSpoolFailed;
}

GCommandRef SpoolingFilter::FinishSpooledPage(GPageEnd* end) {
  GCommandRef page = spool_.FinishPage(end);
  if (!page) ResetSpool();
  return page;
}

// Unlike the page start and page end helpers, this only reports a failure; the spool and the
// enabled flag stay as they are.
uint16_t SpoolingFilter::SaveFonts() { return spool_.SaveFonts() ? 0 : kSpoolFailed; }

}  // namespace pipeline
