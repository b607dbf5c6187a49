#pragma once
// Resource bitmaps drawn into controls: placed by alignment, with their background
// turned into the button face or made transparent through a mask.

#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// Alignments of DrawBitmapInControl.
inline constexpr int kAlignCentre = 0;
inline constexpr int kAlignCentreVertically = 1;
inline constexpr int kAlignCentreHorizontally = 2;
// Modes of DrawBitmapInControl.
inline constexpr int kDrawOnFace = 1;
inline constexpr int kDrawTransparent = 2;

// {0, 0, width, height} of the resource module's bitmap; empty when it does not load.
void GetBitmapRect(UINT bitmapId, RECT& rect);
// Draws the resource module's bitmap into the control's client area. kDrawOnFace: the
// bitmap's background (the colour of its top-left pixel) becomes the button face, on a
// face-filled client area. kDrawTransparent: through the mask bitmap (id 0: a mask made
// from the bitmap's top-left colour), what lies under the background stays. Any other
// mode copies the bitmap as it is. A bitmap that does not load draws nothing.
void DrawBitmapInControl(HWND control, UINT bitmapId, UINT maskId, int alignment, int mode);
// Draws the resource module's bitmap at a point of the context, in device units,
// transparent through its mask (id 0: a mask made from its top-left colour).
void DrawBitmapAt(HDC dc, POINT at, UINT bitmapId, UINT maskId);
// Fills the rectangle, given in device units, with the button face colour.
void FillWithFace(HDC dc, const RECT& rect);
