/*
 * Registers a creation function for GPersistableLong under its class id during static
 * initialisation.
 */
#include "model/GPersistableLong.h"

#include "ol/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPersistableLong>, GPersistableLong::kClassId,
                                       "GPersistableLong");

}  // namespace
