#pragma once

class GBitmap;
class GRGBColor;

// A 16 x 16 one-bit pattern that renders the watermark colour as a dither over white:
// palette entry 0 keeps each component that is full (255) and drops the others, entry 1
// is white; a pixel takes entry 0 when its threshold is at most the colour's darkness
// (255 minus its smallest component), else white.
void MakeWatermarkPattern(GBitmap& out, const GRGBColor& colour);
