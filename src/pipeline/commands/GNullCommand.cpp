#include "pipeline/commands/GNullCommand.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNullCommand>, GNullCommand::kClassId, "GNullCommand");

}  // namespace

GNullCommand* GNullCommand::CreateSameKind() const { return new GNullCommand(); }

GNullCommand* GNullCommand::CreateCopy() const { return new GNullCommand(*this); }

uint16_t GNullCommand::ClassId() const { return kClassId; }

uint16_t GNullCommand::Execute(GPeripheral*) { return 0; }
