#pragma once

#include "model/bitmaps/GBitmap.h"

// A bitmap held compressed (its 32-bit uncompressed size, little-endian, then LZW data)
// as a new uncompressed bitmap of the same bounds, depth and palette; the bitmap itself
// when it is not compressed or its data does not expand to the size it claims.
GBitmap ExpandedBitmap(const GBitmap& bitmap);
