/*
 * Defines the stream buffer's virtual destructor, which itself flushes nothing.
 */
#include "ol/OLStreamBuf.h"

OLStreamBuf::~OLStreamBuf() = default;
