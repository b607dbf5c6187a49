/*
 * Registers the class for creation by its id and hands execution to the peripheral's EndDocument,
 * or answers 0 without a peripheral.
 */
#include "pipeline/commands/GDocumentEnd.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDocumentEnd>, GDocumentEnd::kClassId, "GDocumentEnd");

}  // namespace

uint16_t GDocumentEnd::Execute(GPeripheral* peripheral) { return peripheral == nullptr ? 0 : peripheral->EndDocument(this); }
