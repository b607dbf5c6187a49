/*
 * Builds a print-side job driver per call; the caller owns it.
 */
#include "PrintOSFactory.h"

#include "PrintJobDriver.h"

namespace printside {

GDriver* PrintOSFactory::CreateJobDriver(const GPrinterKey& key) { return new PrintJobDriver(key); }

}  // namespace printside
