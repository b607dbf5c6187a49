/*
 * Forwards a slice's bad index and length to the common index error.
 */
#include "ol/strings/OLCStringSlice.h"

#include "ol/errors/OLRaise.h"

void OLCStringSlice::RaiseIndex(uint32_t index, uint32_t length) {
  ol::RaiseIndexError(index, length);
}
