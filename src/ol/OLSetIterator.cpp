/*
 * Builds the iterator entirely through its hash table base, over the given set.
 */
#include "ol/OLSetIterator.h"

#include "ol/OLSet.h"

OLSetIterator::OLSetIterator(OLSet& set) : OLHashTableIterator(set) {}
