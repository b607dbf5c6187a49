/*
 * Defines the virtual destructor, so deleting through an OLIterator pointer destroys the derived
 * iterator.
 */
#include "ol/collections/OLIterator.h"

OLIterator::~OLIterator() = default;
