/*
 * A command that executes to 0 and turns away each state offered, whether set or stored.
 */
#include "pipeline/commands/GNoCommand.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNoCommand>, GNoCommand::kClassId, "GNoCommand");

}  // namespace

void GNoCommand::SetState(MPersistentObject* state) {
  // A negative count means no one holds the state, so it is deleted here.
  if (state != nullptr && state->RefCount() < 0) delete state;
}

void GNoCommand::SetStateRef(const MCountedRef&) {}

uint16_t GNoCommand::Execute(GPeripheral*) { return 0; }

bool GNoCommand::AcceptsStoredState(const MPersistentObject* state) const { return state == nullptr; }
