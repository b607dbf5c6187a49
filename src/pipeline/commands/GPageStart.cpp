/*
 * Registers the page start under its class id and executes it through the peripheral's StartPage,
 * or answers 0 without one.
 */
#include "pipeline/commands/GPageStart.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPageStart>, GPageStart::kClassId, "GPageStart");

}  // namespace

uint16_t GPageStart::Execute(GPeripheral* peripheral) { return peripheral == nullptr ? 0 : peripheral->StartPage(this); }
