/*
 * Defines the iterator interface's virtual destructor out of line.
 */
#include "model/core/MCountedPtrIterator.h"

MCountedPtrIterator::~MCountedPtrIterator() = default;
