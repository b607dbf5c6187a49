#pragma once
// The rectangle helpers of the window manager's interface.

#include "platform/windows/WindowTypes.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
// Inside when left <= x < right and top <= y < bottom.
BOOL PtInRect(const RECT* rect, POINT point);
// The overlap of two rectangles; an empty rectangle (all zero) and FALSE when none.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
