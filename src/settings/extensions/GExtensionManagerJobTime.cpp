// The extension manager at print time: the job-time modules of the registered extensions
// see the document and page events and hand back lines for the job header and the page
// description, or data passed through around the pages.
#include <vector>

#include "driver/GDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "pipeline/GCommand.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "platform/modules/Modules.h"
#include "settings/extensions/ExtensionModules.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionManager.h"
#include "settings/extensions/KZDrvCallbacks.h"
#include "writers/WriterClassIds.h"

namespace {

// The writer class pass-through data is meant for: the printer's PCL XL or PCL 5e writer,
// else none.
uint16_t PassThroughKind(GPeripheral* writer) {
  // The PCL XL class is tested first, so a writer derived from both would count as PCL XL. A null
  // writer gives 0, like one of neither class.
  if (writer == nullptr) return 0;
  if (writer->IsDerivedFrom(writers::kPclXlWriterClassId)) return writers::kPclXlWriterClassId;
  return writer->IsDerivedFrom(writers::kPcl5WriterClassId) ? writers::kPcl5WriterClassId : 0;
}

}  // namespace

void GExtensionManager::UnloadJobModules() {
  for (JobModule& job : jobs_) {
    if (job.module != nullptr) FreeLibrary(job.module);
    // Resetting the slot drops the table's pointers into the freed module and sets the flags back
    // to the default, so a second call finds nothing to free.
    job = JobModule{};
  }
}

void GExtensionManager::OnDocumentStart(GCommand* command) {
  if (!context_) return;
  // A previous job may have ended without OnDocumentEnd; its modules are freed before the slots
  // are filled again.
  UnloadJobModules();
  context_->writer = driver_->GetPageDescriptionDevice();
  context_->command = command;
  context_->settings = DefaultSettings();
  // The context is complete before any module starts, because each start function receives this
  // manager and the callback query and may ask for values at once.
  context_->extensions.RebuildFrom(context_->settings);
  count_ = context_->extensions.Count();
  for (int i = 0; i < count_; ++i) {
    const GExtensionDescriptor* descriptor = context_->extensions.Descriptor(i);
    if (descriptor == nullptr || !descriptor->HasFlag(kKZExtHasJobModule)) continue;
    // Slot and descriptor share the index. A skipped extension leaves an empty slot, which later
    // loops pass over because its function pointers are null.
    JobModule& job = jobs_[i];
    job.module = ext::LoadFromModuleDirectory(descriptor->Text(GExtensionDescriptor::kJobModuleText));
    auto query = job.module == nullptr
                     ? nullptr
                     : reinterpret_cast<KZExtQueryInterfaceFn>(GetProcAddress(job.module, "KZExt_QueryInterface"));
    // Only the table is cleared on failure; the module handle stays in the slot so that
    // UnloadJobModules frees it.
    if (query == nullptr || query(kKZExtJobHookInterface, &job.table) != kExtensionOk) job.table = {};
    if (job.table.start == nullptr) continue;
    job.flags = kDefaultEventFlags;
    // A start function may change the flags and then fail, so they are set again. The default 0x10
    // contains none of the event bits, so such a module gets no events; one that sets 0x220 gets
    // the PJL document start and the first filter's page start.
    if (job.table.start(KZDrv_QueryInterface, &job.flags, this) != kExtensionOk) job.flags = kDefaultEventFlags;
  }
  CollectDocumentLines(command, kDocumentStartPjl, kDocumentStartPdl);
}

void GExtensionManager::OnDocumentEnd(GCommand* command) {
  if (!context_) return;
  context_->command = command;
  // The order matters: the modules give their last lines, then hear that the job is over, and only
  // then are unloaded.
  CollectDocumentLines(command, kDocumentEndPjl, kDocumentEndPdl);
  for (JobModule& job : jobs_) {
    if (job.table.end != nullptr) static_cast<void>(job.table.end(this));  // the job is over either way
  }
  UnloadJobModules();
  context_->extensions.Clear();
  // The command is the caller's and may not outlive this call.
  context_->command = nullptr;
}

void GExtensionManager::CollectDocumentLines(GCommand* command, uint32_t pjlEvent, uint32_t pdlEvent) {
  // Without a state the modules are still asked and their buffers released, but the collected
  // lines are dropped.
  MPersistentObject* state = command == nullptr ? nullptr : command->GetState();
  for (const auto& [event, id] : {std::pair{pjlEvent, attr::kExtensionPJLLines}, std::pair{pdlEvent, attr::kExtensionPDLLines}}) {
    auto lines = std::make_unique<GAttributeComposite>(id);
    for (JobModule& job : jobs_) {
      if (job.table.event == nullptr || (job.flags & event) == 0) continue;
      const uint8_t* data = nullptr;
      uint16_t length = 0;
      if (job.table.event(event, &data, &length, this) != kExtensionOk) continue;
      // An empty answer still adds an empty line; only null with a length is skipped.
      if (data != nullptr || length == 0) {
        lines->Add(new GStringAttribute(OLCString(reinterpret_cast<const char*>(data), length), 0));
      }
      // Called after every successful event, even one whose data was not used, and only once the
      // line has been made from the buffer.
      if (job.table.release != nullptr) static_cast<void>(job.table.release(data, this));  // nothing to undo
    }
    if (lines->Count() > 0 && state != nullptr) state->Add(lines.release());
  }
}

GCommand* GExtensionManager::OnPageStart(GCommand* command, int32_t secondFilter) {
  if (context_) context_->command = command;
  // At page start the data follows the command, at page end it precedes it, so both land between
  // the two page commands.
  return WrapPage(command, secondFilter != 0 ? kPageStartSecond : kPageStartFirst, false);
}

GCommand* GExtensionManager::OnPageEnd(GCommand* command, int32_t secondFilter) {
  if (context_) context_->command = command;
  return WrapPage(command, secondFilter != 0 ? kPageEndSecond : kPageEndFirst, true);
}

GCommand* GExtensionManager::WrapPage(GCommand* command, uint32_t event, bool dataFirst) {
  if (!context_ || command == nullptr) return command;
  const uint16_t kind = PassThroughKind(context_->writer);
  std::vector<std::unique_ptr<GPassThroughCommand>> passes;
  for (JobModule& job : jobs_) {
    if (job.table.event == nullptr || (job.flags & event) == 0) continue;
    const uint8_t* data = nullptr;
    uint16_t length = 0;
    if (job.table.event(event, &data, &length, this) != kExtensionOk) continue;
    if (data != nullptr && length > 0) {
      auto pass = std::make_unique<GPassThroughCommand>(data, length, kind, 0);
      // Has to happen before the release below, after which the module's buffer can no longer be
      // counted on. A pass that answers 0 is dropped and the page goes on without it.
      if (pass->TakeOwnership() != 0) passes.push_back(std::move(pass));
    }
    if (job.table.release != nullptr) static_cast<void>(job.table.release(data, this));  // nothing to undo
  }
  // With nothing to insert, the caller gets back the very command it gave, with no copy made.
  if (passes.empty()) return command;
  auto composite = std::make_unique<GCommandComposite>();
  command->MakeOwnedCopy();
  if (!dataFirst) composite->Add(command);
  // Passes keep the order of the extension slots, and the composite takes over each released
  // pointer.
  for (auto& pass : passes) composite->Add(pass.release());
  if (dataFirst) composite->Add(command);
  return composite.release();
}
