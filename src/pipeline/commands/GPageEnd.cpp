/*
 * Registers the page end under its class id and executes it through the peripheral's EndPage, or
 * answers 0.
 */
#include "pipeline/commands/GPageEnd.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPageEnd>, GPageEnd::kClassId, "GPageEnd");

}  // namespace

uint16_t GPageEnd::Execute(GPeripheral* peripheral) { return peripheral == nullptr ? 0 : peripheral->EndPage(this); }
