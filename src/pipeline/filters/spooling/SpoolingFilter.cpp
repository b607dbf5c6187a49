#include "pipeline/filters/spooling/SpoolingFilter.h"

#include "model/core/MCountedPtrIterator.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GGraphic.h"

namespace pipeline {

SpoolingFilter::SpoolingFilter(const int32_t& id, const char16_t* pagePrefix, const char16_t* fontExtension)
    : GPeripheral(id), spool_(pagePrefix, fontExtension) {}

SpoolingFilter::SpoolingFilter(const SpoolingFilter& other)
    : GPeripheral(other), spool_(other.spool_.PagePrefix(), other.spool_.FontExtension()) {}

bool SpoolingFilter::IsSpooledCommand(const GCommand& command) const {
  return command.IsDerivedFrom(GGraphic::kClassId) || command.ClassId() == GNullCommand::kClassId;
}

GCommandRef SpoolingFilter::ExecuteCommand(const GCommandRef& command) {
  GCommand* executed = command.Get();
  if (executed == nullptr) return command;
  const uint16_t classId = executed->ClassId();
  if (IsSpooledCommand(*executed) && spool_.IsSpoolingPage()) {
    if (!spool_.Spool(executed)) {
      ResetSpool();
      return GCommandRef(new GErrorCommand(kSpoolFailed, executed, 0));
    }
  } else if (!(classId == GDocumentEnd::kClassId && PassesDocumentEnd())) {
    GCommandRef result = GPeripheral::ExecuteCommand(command);
    if (result.Get() != executed) return result;
  }
  if (!IsEnabled()) return command;
  if (classId == GDocumentEnd::kClassId || classId == kFlushCommandClassId) {
    GCommandRef document = spool_.TakeDocument();
    return document ? document : command;
  }
  return GCommandRef(new GNoCommand());
}

void SpoolingFilter::ResetSpool() {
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

uint16_t SpoolingFilter::SaveFonts() { return spool_.SaveFonts() ? 0 : kSpoolFailed; }

namespace {

// The first command of the class in an in-memory page, nested composites included.
GCommand* FindInMemory(GCommand* page, uint16_t classId) {
  std::unique_ptr<MCountedPtrIterator> children(page->NewIterator());
  while (children->Advance()) {
    auto* child = dynamic_cast<GCommand*>(children->Current());
    if (child == nullptr) continue;
    if (child->ClassId() == classId) return child;
    if (child->AsComposite() != nullptr && !child->IsDerivedFrom(GCommandCompositeOnDisk::kClassId)) {
      if (GCommand* found = FindInMemory(child, classId)) return found;
    }
  }
  return nullptr;
}

bool IsSpooledPage(const GCommandRef& page) {
  return page && page->IsDerivedFrom(GCommandCompositeOnDisk::kClassId);
}

MCountedRef Find(const GCommandRef& page, uint16_t classId) {
  if (!page) return MCountedRef();
  if (IsSpooledPage(page)) {
    MCountedRef found;
    static_cast<GCommandCompositeOnDisk*>(page.Get())->FindCountedByClassId(found, classId);
    return found;
  }
  return MCountedRef(FindInMemory(page.Get(), classId));
}

void WriteBack(const GCommandRef& page, uint16_t classId, const MCountedRef& command) {
  if (!IsSpooledPage(page) || !command) return;
  auto* file = static_cast<GCommandCompositeOnDisk*>(page.Get());
  static_cast<void>(file->ReplaceStoredByClassId(classId, command.Get()));
  file->Close();
}

}  // namespace

PageCommands::PageCommands(const GCommandRef& page)
    : page_(page), start_(Find(page, GPageStart::kClassId)), end_(Find(page, GPageEnd::kClassId)) {}

PageCommands::~PageCommands() {
  if (startChanged_) WriteBack(page_, GPageStart::kClassId, start_);
  if (endChanged_) WriteBack(page_, GPageEnd::kClassId, end_);
  if (IsSpooledPage(page_)) static_cast<GCommandCompositeOnDisk*>(page_.Get())->Close();
}

GPageStart* PageCommands::Start() const { return dynamic_cast<GPageStart*>(start_.Get()); }

GPageEnd* PageCommands::End() const { return dynamic_cast<GPageEnd*>(end_.Get()); }

}  // namespace pipeline
