/*
 * Narrows the plain vector iterator by stepping the base class until the current option passes
 * Qualifies or the options run out.
 */
#include "model/media/GMediaFilterIterator.h"

#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"

// The pool is dereferenced at once for its list of children, so it must not be null.
GMediaFilterIterator::GMediaFilterIterator(GMediaPool* pool, int32_t rotation, uint16_t xResolution,
                                           uint16_t yResolution, const GPoint& minimum, const GPoint& maximum)
    : MCountedPtrVectorIterator(pool, pool->Children()),
      rotation_(rotation),
      xResolution_(xResolution),
      yResolution_(yResolution),
      minimum_(minimum),
      maximum_(maximum) {}

bool GMediaFilterIterator::Advance() {
  while (MCountedPtrVectorIterator::Advance()) {
    if (Qualifies(dynamic_cast<const GMedia*>(Current()))) return true;
  }
  return false;
}

// An option that is not a medium (a restored pool may hold one) never qualifies.
bool GMediaFilterIterator::Qualifies(const GMedia* media) const {
  if (media == nullptr) return false;
  const GPoint& size = media->Size();
  // Both bounds count as inside: with a maximum of (5100, 6600) a size of 5100 by 6600 passes and
  // 5101 by 6600 does not.
  return media->Rotation() == rotation_ && media->XResolution() == xResolution_ &&
         media->YResolution() == yResolution_ && minimum_.x <= size.x && size.x <= maximum_.x &&
         minimum_.y <= size.y && size.y <= maximum_.y;
}
