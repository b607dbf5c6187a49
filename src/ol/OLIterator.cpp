/*
 * Defines the destructor out of line; it adds no cleanup of its own.
 */
#include "ol/OLIterator.h"

OLIterator::~OLIterator() = default;
