/*
 * Passes page starts, page ends and document ends through the extensions' hooks, whether they come
 * singly or as records in a spooled page. PutCommand picks the way by class, and both
 * PassSpooledPage and the single commands end up in ExecuteCommand. A document start has to come
 * before them, since it supplies the hooks that the later calls use.
 */
#include "pipeline/filters/hooks/GAAFilter2.h"

#include "model/core/MCountedRef.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/services/ExtensionHooks.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GAAFilter2>, GAAFilter2::kClassId, "GAAFilter2");

// The records of a spooled page that pass the hooks, in this order.
constexpr uint16_t kSpooledHookClassIds[] = {GPageStart::kClassId, GPageEnd::kClassId, GDocumentEnd::kClassId};

}  // namespace

GCommand* GAAFilter2::PutCommand(GCommand* command) {
  if (command == nullptr || !IsEnabled()) return command;
  // Holds the command while a hook may swap it for another; ReleaseWithoutDelete then hands the
  // result on without destroying it.
  GCommandRef held(command);
  command->SetChanged(0);
  switch (command->ClassId()) {
    case GCommandComposite::kClassId:
      held = PutComposite(held);
      break;
    case GCommandCompositeOnDisk::kClassId:
      PassSpooledPage(command);
      break;
    case GDocumentStart::kClassId:
    case GDocumentEnd::kClassId:
    case GPageStart::kClassId:
    case GPageEnd::kClassId:
      held = ExecuteCommand(held);
      break;
    default:
      break;
  }
  return held.ReleaseWithoutDelete();
}

void GAAFilter2::PassSpooledPage(GCommand* command) {
  auto* page = static_cast<GCommandCompositeOnDisk*>(command);
  for (const uint16_t classId : kSpooledHookClassIds) {
    MCountedRef stored;
    page->FindCountedByClassId(stored, classId);
    if (!stored) continue;
    const GCommandRef result = ExecuteCommand(GCommandRef(static_cast<GCommand*>(stored.Get())));
    // The same pointer back means there is nothing to replace, so the page is not marked as
    // changed. The document end always leaves here, as ExecuteCommand returns the command it was
    // given.
    if (result.Get() == stored.Get()) continue;
    static_cast<void>(page->ReplaceStoredByClassId(classId, result.Get()));
    page->SetChanged(1);
  }
  if (page->HadError() == 0) page->Close();
}

GCommandRef GAAFilter2::ExecuteCommand(const GCommandRef& command) {
  if (!command) return command;
  switch (command->ClassId()) {
    case GDocumentStart::kClassId:
      TakeDriver(command.Get());
      return command;
    case GDocumentEnd::kClassId:
      if (Hooks() != nullptr) Hooks()->OnDocumentEnd(command.Get());
      return command;
    case GPageStart::kClassId:
    case GPageEnd::kClassId:
      return PageHook(command, 1);
    default:
      return command;
  }
}
