/*
 * Takes the driver's extension hooks at the document start and lets them replace page commands.
 */
#include "pipeline/filters/hooks/ExtensionHookFilter.h"

#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/services/ExtensionHooks.h"
#include "pipeline/services/JobDriver.h"

namespace pipeline {

void ExtensionHookFilter::TakeDriver(GCommand* documentStart) {
  // The cast is unchecked, so the caller may pass nothing but a document start.
  driver_ = static_cast<GDocumentStart*>(documentStart)->GetDriver();
  hooks_ = driver_ != nullptr ? driver_->GetExtensionHooks() : nullptr;
}

GCommandRef ExtensionHookFilter::PageHook(const GCommandRef& command, int32_t secondFilter) {
  if (hooks_ == nullptr || !command) return command;
  // Any command other than a page start goes to the page end hook.
  GCommand* answer = command->ClassId() == GPageStart::kClassId ? hooks_->OnPageStart(command.Get(), secondFilter)
                                                                 : hooks_->OnPageEnd(command.Get(), secondFilter);
  // A null answer keeps the original command.
  return answer != nullptr ? GCommandRef(answer) : command;
}

}  // namespace pipeline
