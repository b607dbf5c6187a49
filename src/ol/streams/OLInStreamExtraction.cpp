/*
 * Reads the host's long types through the 32-bit long reads; a read that stores nothing gives
 * zero.
 */
#include "ol/streams/OLInStreamExtraction.h"

namespace ol {

void ReadStreamValue(OLInStream& stream, long& value) {
  int32_t stored = 0;
  stream.GetLong(stored);
  value = stored;
}

void ReadStreamValue(OLInStream& stream, unsigned long& value) {
  uint32_t stored = 0;
  stream.GetLong(stored);
  value = stored;
}

}  // namespace ol

int OLGetNextOf(OLInStream& stream) { return stream.GetNext(); }
