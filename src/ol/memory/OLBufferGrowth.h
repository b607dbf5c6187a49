#pragma once

#include <cstdint>

// The next capacity, in elements, of a growable buffer holding n elements: 16 for small
// buffers, then doubling, then half-way towards the 32-bit byte limit. A buffer that
// cannot grow within that limit raises [OVFLOW] (an OLIndexError); when the error
// handler returns, the answer is n, and the caller must not store more than n elements.
uint32_t OLBufferGrowth(uint32_t n, uint32_t elementSize);
