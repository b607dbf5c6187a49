/*
 * Raises the index error out of line, passing index and length.
 */
#include "ol/OLWStringSlice.h"

#include "ol/OLRaise.h"

void OLWStringSlice::RaiseIndex(uint32_t index, uint32_t length) {
  ol::Raise<OLIndexError>(OLCollMessage_INDEX(), index, length);
}
