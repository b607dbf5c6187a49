/*
 * Adds to a command the rule that its state bears the graphic state id, by which GPeripheral finds
 * the state to merge it into, and stores one version word after the command part.
 */
#include "pipeline/GGraphic.h"

#include "model/core/ModelPersistence.h"

GGraphic::GGraphic(MPersistentObject* state, const int32_t& id) : GCommand(state, id) {
  if (state != nullptr) state->SetId(kGraphicStateId);
}

uint32_t GGraphic::StoredSize() const { return GCommand::StoredSize() + model::kWordBytes; }

void GGraphic::SaveToStream(OLOutStream& stream) const {
  GCommand::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GGraphic::SaveToFile(OLBinaryFile& file) const {
  GCommand::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

// The graphic's own version is read and not tested.
void GGraphic::RestoreFromStream(OLInStream& stream) {
  GCommand::RestoreFromStream(stream);
  (void)model::ReadVersion(stream, kVersion);
}

void GGraphic::RestoreFromFile(OLBinaryFile& file) {
  GCommand::RestoreFromFile(file);
  (void)model::ReadVersion(file, kVersion);
}

bool GGraphic::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GCommand::IsDerivedFrom(classId);
}

// A null state, or one not derived from kGraphicBundleClassId, is refused, and the state held so
// far stays in place.
void GGraphic::SetState(MPersistentObject* state) {
  if (state == nullptr || !state->IsDerivedFrom(kGraphicBundleClassId)) {
    // An object that some holder still counts is not the caller's to give away.
    if (state != nullptr && state->RefCount() < 0) delete state;
    return;
  }
  state->SetId(kGraphicStateId);
  GCommand::SetState(state);
}
