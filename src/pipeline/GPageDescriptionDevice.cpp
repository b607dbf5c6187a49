/*
 * Supplies the default answer, which refuses all pass-through data.
 */
#include "pipeline/GPageDescriptionDevice.h"

int32_t GPageDescriptionDevice::AcceptsPassThrough(const OLCString&) const { return 0; }
