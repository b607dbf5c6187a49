/*
 * Keeps the state id of a graphic at 244 and lets SetState accept only states derived from class
 * 101.
 */
#include "pipeline/graphics/GGraphic.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"

GGraphic::GGraphic(MPersistentObject* state, const int32_t& id) : PersistablePart(state, id) {
  // Only the id is set here; the class of the state is not tested as it is in SetState.
  if (state != nullptr) state->SetId(kGraphicStateId);
}

// The extra word is the version that SaveOwnPart writes, so the two must change together.
uint32_t GGraphic::StoredSize() const { return GCommand::StoredSize() + model::kWordBytes; }

template <class Medium>
void GGraphic::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GGraphic::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);
}

void GGraphic::SetState(MPersistentObject* state) {
  if (state == nullptr || !state->IsDerivedFrom(kGraphicBundleClassId)) {
    // An object that some holder still counts is not the caller's to give away.
    if (state != nullptr && state->RefCount() < 0) delete state;
    return;
  }
  state->SetId(kGraphicStateId);
  GCommand::SetState(state);
}

template class PersistablePart<GGraphic, GCommand>;
