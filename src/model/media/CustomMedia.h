#pragma once
// Turning a custom paper size into a medium: at a resolution and rotation, with the
// printable area taken from the printer's hardware margins in the configuration.

#include <cstdint>

class GCustomMediaSize;
class GMedia;
class MPersistentObject;

// A new medium (the caller's) of the custom size's name and code, its size in dots
// (swapped for 90 and 270 degrees) and the printable area inside the hardware margins:
// the margin pool's first record for the rotation, or else the four margin values of
// CustomSizeValue1 in 1/10000 inch, or else none. Null when memory runs out.
GMedia* BuildCustomMedia(const GCustomMediaSize& size, MPersistentObject* configuration, uint16_t xResolution,
                         uint16_t yResolution, int32_t rotation);

// As BuildCustomMedia, with the rotation of the settings' Orientation (0 when absent).
GMedia* CustomMediaAtResolution(const GCustomMediaSize& size, MPersistentObject* settings,
                                MPersistentObject* configuration, uint16_t xResolution, uint16_t yResolution);

// As BuildCustomMedia, with the resolution and rotation of the settings. Null when the
// settings lack the resolution or the orientation.
GMedia* CustomMediaFromSettings(const GCustomMediaSize& size, MPersistentObject* settings,
                                MPersistentObject* configuration);
