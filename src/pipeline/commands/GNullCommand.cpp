/*
 * Registers the null command under its class id; executing it leaves the peripheral untouched and
 * answers 0.
 */
#include "pipeline/commands/GNullCommand.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNullCommand>, GNullCommand::kClassId, "GNullCommand");

}  // namespace

uint16_t GNullCommand::Execute(GPeripheral*) { return 0; }
