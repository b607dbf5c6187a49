/*
 * Looks up the page media in a state by type and attribute id, and returns its media type by
 * value.
 */
#include "pipeline/filters/spooling/StateValues.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GMedia.h"

namespace pipeline {

OLCString PageMediaType(const MPersistentObject* state) {
  const GMedia* media = AttributeAccess::Find<GMedia>(state, attr::kPageMedia);
  return media != nullptr ? media->MediaType() : OLCString();
}

}  // namespace pipeline
