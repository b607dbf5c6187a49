/*
 * Gives the hooks their document start and routes page starts and page ends through PageHook;
 * other commands come back as they came.
 */
#include "pipeline/filters/hooks/GAAFilter1.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/services/ExtensionHooks.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GAAFilter1>, GAAFilter1::kClassId, "GAAFilter1");

}  // namespace

GCommandRef GAAFilter1::ExecuteCommand(const GCommandRef& command) {
  if (!command) return command;
  switch (command->ClassId()) {
    case GDocumentStart::kClassId:
      // Has to come first: until the driver is taken, Hooks() still gives the previous document's
      // hooks.
      TakeDriver(command.Get());
      if (Hooks() != nullptr) Hooks()->OnDocumentStart(command.Get());
      return command;
    case GPageStart::kClassId:
    case GPageEnd::kClassId:
      return PageHook(command, 0);
    default:
      return command;
  }
}
