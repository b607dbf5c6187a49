/*
 * Raises the index error of wide slices, with index and length.
 */
#include "ol/strings/OLWStringSlice.h"

#include "ol/errors/OLRaise.h"

void OLWStringSlice::RaiseIndex(uint32_t index, uint32_t length) {
  ol::Raise<OLIndexError>(OLCollMessage_INDEX(), index, length);
}
