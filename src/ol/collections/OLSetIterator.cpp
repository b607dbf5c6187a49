/*
 * Narrows the hash table iterator to sets, adding no state of its own.
 */
#include "ol/collections/OLSetIterator.h"

#include "ol/collections/OLSet.h"

OLSetIterator::OLSetIterator(OLSet& set) : OLHashTableIterator(set) {}
