/*
 * Hands the record's text to the base class unformatted and keeps the requested size.
 */
#include "ol/errors/OLOutOfMemoryError.h"

OLOutOfMemoryError::OLOutOfMemoryError(uint32_t requestedSize)
    : OLError(OLCoreMessage_NOMEM().text, 0), requestedSize_(requestedSize) {}
