// The job driver's graphic state, its paths and the device state a document leaves open.

#include "driver/job/GJobDriver.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"

JobOutputState* GJobDriver::GetOutputState() { return &outputState_; }

GGraphicBundle& GJobDriver::CurrentBundle() { return graphics_.Bundle(); }

GTransformAttribute& GJobDriver::CurrentTransform() { return graphics_.Transform(); }

void GJobDriver::SaveState() { graphics_.Save(); }

bool GJobDriver::RestoreState() { return graphics_.Restore(); }

size_t GJobDriver::SavedStateCount() const { return graphics_.SavedCount(); }

void GJobDriver::BeginPath() { graphics_.BeginPath(); }

bool GJobDriver::AddToPath(GGraphic* graphic) { return graphics_.AddToPath(graphic); }

void GJobDriver::EndPath() { graphics_.EndPath(); }

// The save and restore modes act on the graphic state alone and send nothing; fill and stroke
// finish the current path and send it as a graphic. 0 reports success for the state modes, while
// the path modes pass on what Send returns.
uint16_t GJobDriver::ClosePath(int32_t mode) {
  switch (mode) {
    case kSaveStateMode:
      SaveState();
      return 0;
    case kRestoreStateMode:
      return RestoreState() ? 0 : kNoSavedState;
    case kFillPathMode:
    case kStrokePathMode: {
      using Use = GJobGraphicState::PathUse;
      std::unique_ptr<GPathGraphic> path =
          graphics_.FinishPath(mode == kFillPathMode ? Use::kFill : Use::kStroke);
      // FinishPath gives null when there is no path to draw, and then nothing is sent. Otherwise
      // ownership of the path passes to Send.
      return path ? Send(path.release()) : kNoCurrentPath;
    }
    default:
      return kUnknownPathMode;
  }
}

// The abort is queued only while the page description device has a document open, so a job that
// ended normally gets none.
void GJobDriver::ClosePendingDeviceState() {
  auto* device = dynamic_cast<GPageDescriptionDevice*>(GetPageDescriptionDevice());
  GPeripheral* model = GetModel();
  if (device == nullptr || model == nullptr || !device->IsDocumentOpen()) return;
  const GCommandRef aborted(model->PutCommand(new GJobAbort(0)));
}

// The mark is kept in the output state even when no page description device is there to take it.
void GJobDriver::MarkDocument(int32_t mark) {
  outputState_.documentMark = mark;
  if (auto* device = dynamic_cast<GPageDescriptionDevice*>(GetPageDescriptionDevice())) device->SetDocumentMark(mark);
}
