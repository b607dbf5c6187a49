/*
 * Registers the class's factory under its own class id and answers 1 to IsPreScaled, where the
 * raster graphic answers 0.
 */
#include "pipeline/graphics/GPreScaledRasterGraphic.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPreScaledRasterGraphic>,
                                       GPreScaledRasterGraphic::kClassId, "GPreScaledRasterGraphic");

}  // namespace

int32_t GPreScaledRasterGraphic::IsPreScaled() const { return 1; }
