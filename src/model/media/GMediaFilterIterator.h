#pragma once

#include <cstdint>

#include "model/core/MCountedPtrVectorIterator.h"
#include "model/values/GPoint.h"

class GMedia;
class GMediaPool;

// An iterator over a media pool's options that stops only at media of one rotation and
// resolution whose size lies in a closed box. Current, ReplaceCurrent and Reset are the
// plain vector iterator's; Advance skips what does not qualify and, past the last
// qualifying medium, answers false and stands before the first again.
class GMediaFilterIterator : public MCountedPtrVectorIterator {
 public:
  GMediaFilterIterator(GMediaPool* pool, int32_t rotation, uint16_t xResolution, uint16_t yResolution,
                       const GPoint& minimum, const GPoint& maximum);

  bool Advance() override;

 private:
  bool Qualifies(const GMedia* media) const;

  int32_t rotation_;
  uint16_t xResolution_;
  uint16_t yResolution_;
  GPoint minimum_;
  GPoint maximum_;
};
