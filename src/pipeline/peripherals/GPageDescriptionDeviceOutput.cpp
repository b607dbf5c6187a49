// What the page-description writers share of the job protocol: the order in which a
// command reaches the writer and its children, the output to the job's channel and the
// helpers of the job and page set-up.

#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "pipeline/GCommand.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"
#include "pipeline/pjl/PJLJobContext.h"

// Each child gets the same command, not the answer of the child before it as in the composite's
// own chain. The held reference keeps the command alive between children, and the answers are
// dropped here.
void GPageDescriptionDevice::PassToChildren(GCommand* command) {
  GCommandRef held(command);
  std::vector<GPeripheral*> children;
  // The children are listed before the first one runs, so a change to the configured chain during
  // a command does not disturb the walk.
  ForEachConfigured([&children](GPeripheral& child) { children.push_back(&child); });
  for (GPeripheral* child : children) GCommandRef result(child->PutCommand(command));
}

// A null command or a disabled writer gives the command straight back, and the children do not see
// it.
GCommand* GPageDescriptionDevice::PutCommand(GCommand* command) {
  if (command == nullptr || !IsEnabled()) return command;
  GCommandRef held(command);
  const uint16_t classId = command->ClassId();
  // Page end and document end reach the children before the writer's own handling, so children can
  // still add their output while the page or document is open. Other commands go to the writer
  // first.
  const bool childrenFirst = classId == GDocumentEnd::kClassId || classId == GPageEnd::kClassId;
  if (childrenFirst) PassToChildren(command);
  // The qualified call skips the composite's PutCommand, so the active chain plays no part here.
  GCommandRef result(GPeripheral::PutCommand(command));
  const bool failed = result && result->ClassId() == GErrorCommand::kClassId;
  if (!childrenFirst && !failed) PassToChildren(command);
  return result.ReleaseWithoutDelete();
}

// Beyond the composite's version, this merges the states again. The parents are told last, when
// attributes and states are both up to date.
void GPageDescriptionDevice::ChildChanged(GPeripheral*) {
  RebuildAttributeSet();
  ShareMergedStates();
  NotifyParents();
}

// The first failure switches output off. If a write fails with 5, that call returns 5, and later
// calls return 5 without touching the channel.
uint16_t GPageDescriptionDevice::WriteToChannel(const void* bytes, uint32_t count) {
  GOutputChannel* channel = Channel();
  if (channel == nullptr || outputEnabled_ == 0) return outputStatus_;
  uint32_t written = 0;
  const uint16_t status = channel->Write(bytes, count, written);
  if (status != 0) {
    outputEnabled_ = 0;
    if (outputStatus_ == 0) outputStatus_ = status;
  }
  return status;
}

// An empty buffer answers 0 even when an earlier write has failed; otherwise the kept output
// status is returned.
uint16_t GPageDescriptionDevice::SendBuffer(const uint8_t* bytes, uint32_t count) {
  if (count == 0) return 0;
  (void)WriteToChannel(bytes, count);  // a failure is kept as the output status
  GOutputChannel* channel = Channel();
  if (ReportsProgress() && channel != nullptr) {
    const uint32_t total = channel->BytesWritten();
    // Below kProgressBytes every buffer is flushed, later only after more than that amount of new
    // output. With a limit of 100 and the mark at 90, a total of 190 does not flush but 191 does.
    if (total < kProgressBytes || total - progressMark_ > kProgressBytes) {
      (void)channel->Flush();  // a failing pass-on shows in the next write
      progressMark_ = total;
    }
  }
  return outputStatus_;
}

void GPageDescriptionDevice::RestoreOutput(uint16_t status, int32_t enabled) {
  outputStatus_ = status;
  outputEnabled_ = enabled;
  progressMark_ = 0;
}

void GPageDescriptionDevice::WriteExtensionLines() {
  MPersistentObject* job = FindState(kJobStateId);
  if (job == nullptr || job->FindById(attr::kExtensionPDLLines) == nullptr) return;
  // The lines go directly to the channel, so output still buffered has to leave first to keep its
  // place ahead of them.
  FlushOutput();
  PJLJobContext context;
  context.jobState = job;
  for (const std::string& line : context.TextList(attr::kExtensionPDLLines)) {
    if (WriteToChannel(line.data(), static_cast<uint32_t>(line.size())) != 0) break;
  }
}

uint16_t GPageDescriptionDevice::StartChannelPage(bool afterAnotherPage) {
  GOutputChannel* channel = Channel();
  if (channel == nullptr) return 0;
  if (afterAnotherPage) {
    // A failed page break is returned at once, and the new page is not started.
    if (const uint16_t status = channel->PageBreak(); status != 0) return status;
  }
  return channel->StartPage();
}

uint16_t GPageDescriptionDevice::BreakChannelPage(uint16_t flushStatus) {
  if (flushStatus != 0 || Channel() == nullptr) return flushStatus;
  return Channel()->PageBreak();
}

uint16_t GPageDescriptionDevice::EndJobChannel(uint16_t documentStatus) {
  if (!OwnsChannel()) return documentStatus;
  const uint16_t closed = EndOwnedChannel(false);
  // A failure to close outranks the document's status: 3 with a close of 7 gives 7, and 3 with a
  // close of 0 gives 3.
  return closed != 0 ? closed : documentStatus;
}

void GPageDescriptionDevice::CloseAbandonedDocument() {
  ClearPathState();
  SetDocumentOpen(false);
  SetInScanLines(false);
  ResetFontCounters();
}

// Only exact quarter turns have a code. A missing value, 360, 45 or -90 all give 0.
uint8_t GPageDescriptionDevice::OrientationCode(std::optional<int32_t> degrees) {
  switch (degrees.value_or(0)) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
  }
}

MPersistentObject* GPageDescriptionDevice::MapValue(MPersistentObject* attributes, int32_t mapId, int16_t key) {
  auto* map = attributes == nullptr ? nullptr : dynamic_cast<MAssociationList*>(attributes->FindById(mapId));
  if (map == nullptr) return nullptr;
  // The probe exists only to carry the key for the lookup; its own value of 0 is a filler.
  const GValueAttribute probe(key, 0);
  return map->ValueOf(&probe);
}

void GPageDescriptionDevice::ClearChanged(MPersistentObject* state) {
  if (auto* composite = dynamic_cast<GAttributeComposite*>(state)) composite->ClearAllChanged();
}
