/*
 * Looks up the page start and page end when a page is wrapped, hands them out for changing and
 * stores marked changes when the wrapper is destroyed. A match from a spooled page carries that
 * page along as its holder; a match in memory has no holder and is changed in place.
 */
#include "pipeline/filters/spooling/PageCommands.h"

#include <memory>

#include "model/core/MCountedPtrIterator.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"

namespace pipeline {
namespace {

bool IsSpooledPage(const GCommand* page) {
  return page != nullptr && page->IsDerivedFrom(GCommandCompositeOnDisk::kClassId);
}

// The cast is unchecked, so callers test with IsSpooledPage first or pass a holder that
// FindInSpooledPage set.
GCommandCompositeOnDisk* AsSpooledPage(const GCommandRef& page) {
  return static_cast<GCommandCompositeOnDisk*>(page.Get());
}

PageCommands::Found FindInSpooledPage(const GCommandRef& page, uint16_t classId) {
  PageCommands::Found found;
  AsSpooledPage(page)->FindCountedByClassId(found.command, classId);
  found.unreadable = AsSpooledPage(page)->HadError() != 0;
  if (found.command) {
    // The file stays open while the match is held, and the destructor closes it; without a match
    // it is closed at once.
    found.spooledHolder = page;
  } else {
    AsSpooledPage(page)->Close();
  }
  return found;
}

// The first command of the class in an in-memory page, in its children first come.
PageCommands::Found FindInMemory(GCommand* page, uint16_t classId) {
  std::unique_ptr<MCountedPtrIterator> children(page->NewIterator());
  while (children->Advance()) {
    auto* child = dynamic_cast<GCommand*>(children->Current());
    if (child == nullptr) continue;
    if (child->ClassId() == classId) return {MCountedRef(child), GCommandRef(), false};
    PageCommands::Found found;
    if (IsSpooledPage(child)) {
      found = FindInSpooledPage(GCommandRef(child), classId);
    } else if (child->AsComposite() != nullptr) {
      found = FindInMemory(child, classId);
    }
    // An unreadable spooled page ends the search too, so that a later match is not taken for the
    // one that could not be read.
    if (found.command || found.unreadable) return found;
  }
  return {};
}

PageCommands::Found Find(const GCommandRef& page, uint16_t classId) {
  if (!page) return {};
  if (IsSpooledPage(page.Get())) return FindInSpooledPage(page, classId);
  return FindInMemory(page.Get(), classId);
}

void WriteBack(const PageCommands::Found& found, uint16_t classId) {
  if (!found.spooledHolder || !found.command) return;
  static_cast<void>(AsSpooledPage(found.spooledHolder)->ReplaceStoredByClassId(classId, found.command.Get()));
}

void CloseHolder(const PageCommands::Found& found) {
  if (found.spooledHolder) AsSpooledPage(found.spooledHolder)->Close();
}

}  // namespace

PageCommands::PageCommands(const GCommandRef& page)
    : page_(page), start_(Find(page, GPageStart::kClassId)), end_(Find(page, GPageEnd::kClassId)) {}

PageCommands::~PageCommands() {
  // Start and end may sit in the same spooled page, so both are written back before either holder
  // is closed.
  if (startChanged_) WriteBack(start_, GPageStart::kClassId);
  if (endChanged_) WriteBack(end_, GPageEnd::kClassId);
  CloseHolder(start_);
  CloseHolder(end_);
}

GPageStart* PageCommands::Start() const { return dynamic_cast<GPageStart*>(start_.command.Get()); }

GPageEnd* PageCommands::End() const { return dynamic_cast<GPageEnd*>(end_.command.Get()); }

}  // namespace pipeline
