/*
 * Defines the virtual destructor, so a buffer can be deleted through this base.
 */
#include "ol/streams/OLStreamBuf.h"

OLStreamBuf::~OLStreamBuf() = default;
