/*
 * Defines the destructor of MCountedPtrIterator out of line, with default behaviour.
 */
#include "model/MCountedPtrIterator.h"

MCountedPtrIterator::~MCountedPtrIterator() = default;
