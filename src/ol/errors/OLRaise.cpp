/*
 * Reports failed bounds checks; control comes back here if the error handler returns, so callers
 * need their own fallback result.
 */
#include "ol/errors/OLRaise.h"

namespace ol {

void RaiseIndexError(uint32_t index, uint32_t count) {
  if (index == OL_NPOS) {
    Raise<OLIndexError>(OLCollMessage_NPOSINDEX());
  } else {
    Raise<OLIndexError>(OLCollMessage_INDEXERR(), index, count);
  }
}

}  // namespace ol
