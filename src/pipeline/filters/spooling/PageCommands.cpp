#include "pipeline/filters/spooling/PageCommands.h"

#include <memory>

#include "model/core/MCountedPtrIterator.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"

namespace pipeline {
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
