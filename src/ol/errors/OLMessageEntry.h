#pragma once
// The message catalogue of the object library: one static record per error the library
// can describe, in two domains. Every record is reached through its accessor
// (OLCollMessage_<TAG> or OLCoreMessage_<TAG>); the text is a printf format.

#include <cstdint>

struct OLMessageEntry {
  const char* domain;
  uint32_t id;
  const char* text;
};

// Texts with %ld, %lu or %lx take a `long` argument; callers cast 32-bit values to it.

// Collection domain "olcoll1.0": X(tag, id, text).
#define OL_COLL_MESSAGES(X)                                                                 \
  X(ALLOCOUT, 0x2000, "[ALLOCOUT] %s destructor called with allocation outstanding")       \
  X(BADRE, 0x2001, "[BADRE] Attempt to use invalid regular expression")                    \
  X(CRABS, 0x2002, "[CRABS] OLFactory: attempting to create abstract class with ID %hu (0x%hx)") \
  X(FLIST, 0x2003, "[FLIST] Free list size error: expected %ld, got %ld")                  \
  X(ID, 0x2004, "[ID] Unexpected class ID %hu; should be %hu")                             \
  X(INDEX, 0x2005, "[INDEX] Index (%u) out of range [0->%u]")                              \
  X(LOCK, 0x2006, "[LOCK] Locked object deleted")                                          \
  X(LONGINDEX, 0x2007, "[LONGINDEX] Long index (%lu) out of range [0->%lu]")               \
  X(MAGIC, 0x2008, "[MAGIC] Bad magic number: %ld (should be %ld)")                        \
  X(NEVECL, 0x2009, "[NEVECL] Unequal vector lengths: %u versus %u")                       \
  X(NOCREATE, 0x200a, "[NOCREATE] OLFactory: no create function for class with ID %hu (0x%hx)") \
  X(NOTALLOW, 0x200b, "[NOTALLOW] Function not allowed for derived class")                 \
  X(READERR, 0x200c, "[READERR] Read error")                                               \
  X(REF, 0x200d, "[REF] Bad persistence reference")                                        \
  X(SEEKERR, 0x200e, "[SEEKERR] Seek error")                                               \
  X(STREAM, 0x200f, "[STREAM] Bad input stream")                                           \
  X(SUBSTRING, 0x2010, "[SUBSTRING] Illegal substring (%d, %u) from %u element OLCString") \
  X(UNLOCK, 0x2011, "[UNLOCK] Improper use of locked object")                              \
  X(WRITEERR, 0x2012, "[WRITEERR] Write error")                                            \
  X(INDEXERR, 0x2013, "[INDEXERR] Illegal Index (%u) for collection or string with %u elements") \
  X(NPOSINDEX, 0x2014, "[NPOSINDEX] The value OL_NPOS cannot be used as an index.")        \
  X(NOPERSIST, 0x2015, "[NOPERSIST] Persistence not implemented for type %s.")

// Core domain "olcore1.0": X(tag, id, text).
#define OL_CORE_MESSAGES(X)                                                                 \
  X(EOF, 0x1000, "[EOF] EOF on input")                                                     \
  X(GENERIC, 0x1001, "[GENERIC] Generic error number %d; %s")                              \
  X(INVADDR, 0x1002, "[INVADDR] Invalid address: %lx")                                     \
  X(LOCK, 0x1003, "[LOCK] Unable to lock memory")                                          \
  X(NOINIT, 0x1004, "[NOINIT] Memory allocated without being initialized")                 \
  X(NOMEM, 0x1005, "[NOMEM] No memory")                                                    \
  X(OPERR, 0x1006, "[OPERR] Could not open file %s")                                       \
  X(OUTALLOC, 0x1007, "[OUTALLOC] Memory released with allocations still outstanding")     \
  X(OVFLOW, 0x1008, "[OVFLOW] Overflow error -> \"%.*s\" <- (%u max characters)")          \
  X(STREAM, 0x1009, "[STREAM] Bad input stream")                                           \
  X(SYNSTREAM, 0x100a, "[SYNSTREAM] Syntax error in input stream: expected %s, got %s")

inline constexpr const char* kOLCollDomain = "olcoll1.0";
inline constexpr const char* kOLCoreDomain = "olcore1.0";

// The tag is pasted, never expanded, so tags such as EOF stay plain names.
#define OL_DECLARE_COLL_MESSAGE(tag, id, text) const OLMessageEntry& OLCollMessage_##tag();
#define OL_DECLARE_CORE_MESSAGE(tag, id, text) const OLMessageEntry& OLCoreMessage_##tag();
OL_COLL_MESSAGES(OL_DECLARE_COLL_MESSAGE)
OL_CORE_MESSAGES(OL_DECLARE_CORE_MESSAGE)
#undef OL_DECLARE_COLL_MESSAGE
#undef OL_DECLARE_CORE_MESSAGE
