/*
 * Base defaults for device keys: unless overridden, a key is unequal even to itself.
 */
#include "driver/GDriverKey.h"

GDriverKey::~GDriverKey() = default;

bool GDriverKey::IsEqual(const GDriverKey&) const { return false; }
