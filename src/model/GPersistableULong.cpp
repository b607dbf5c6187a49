/*
 * Registers a creation function for GPersistableULong under its class id during static
 * initialisation.
 */
#include "model/GPersistableULong.h"

#include "ol/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPersistableULong>, GPersistableULong::kClassId,
                                       "GPersistableULong");

}  // namespace
