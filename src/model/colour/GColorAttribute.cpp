/*
 * Answers class-id questions wholly from the base, adding no id here.
 */
#include "model/colour/GColorAttribute.h"

bool GColorAttribute::IsDerivedFrom(uint16_t classId) const { return GGraphicAttribute::IsDerivedFrom(classId); }
