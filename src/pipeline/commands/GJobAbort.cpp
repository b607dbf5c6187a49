/*
 * Registers the job abort under its class id and executes it through the peripheral's AbortJob,
 * answering 0 when there is none.
 */
#include "pipeline/commands/GJobAbort.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GJobAbort>, GJobAbort::kClassId, "GJobAbort");

}  // namespace

uint16_t GJobAbort::Execute(GPeripheral* peripheral) { return peripheral == nullptr ? 0 : peripheral->AbortJob(this); }
