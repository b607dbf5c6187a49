#pragma once

#include "ol/collections/OLHashTableIterator.h"

class OLSet;

// An iterator over a set (or an identity set): the hash table's walk, buckets in index
// order and each in insertion order, over a set only.
class OLSetIterator : public OLHashTableIterator {
 public:
  explicit OLSetIterator(OLSet& set);
};
