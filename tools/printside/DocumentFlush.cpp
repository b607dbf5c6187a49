/*
 * Carries out the flush by handing the command itself to the peripheral's FlushDocument.
 */
#include "DocumentFlush.h"

#include "pipeline/GPeripheral.h"

namespace printside {

uint16_t DocumentFlush::Execute(GPeripheral* peripheral) { return peripheral->FlushDocument(this); }

}  // namespace printside
