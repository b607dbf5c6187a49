/*
 * Registers the class with its id, creating function and name during static initialization.
 */
#include "model/values/GPersistableLong.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPersistableLong>, GPersistableLong::kClassId,
                                       "GPersistableLong");

}  // namespace
