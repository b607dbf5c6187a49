/*
 * Registers the class with its id, creating function and name while static objects are
 * initialized.
 */
#include "model/values/GPersistableULong.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPersistableULong>, GPersistableULong::kClassId,
                                       "GPersistableULong");

}  // namespace
