/*
 * Defines the accessors by expanding the same two lists the header declares them from, so a new
 * row needs no edit here.
 */
#include "ol/errors/OLMessageEntry.h"

// The static entry lets callers keep the returned reference.
#define OL_DEFINE_COLL_MESSAGE(tag, id, text)             \
  const OLMessageEntry& OLCollMessage_##tag() {           \
    static constexpr OLMessageEntry entry{kOLCollDomain, id, text}; \
    return entry;                                         \
  }
#define OL_DEFINE_CORE_MESSAGE(tag, id, text)             \
  const OLMessageEntry& OLCoreMessage_##tag() {           \
    static constexpr OLMessageEntry entry{kOLCoreDomain, id, text}; \
    return entry;                                         \
  }
OL_COLL_MESSAGES(OL_DEFINE_COLL_MESSAGE)
OL_CORE_MESSAGES(OL_DEFINE_CORE_MESSAGE)
