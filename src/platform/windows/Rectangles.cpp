/*
 * Plain arithmetic on caller-owned RECTs, treated as half-open; a null pointer gives FALSE before
 * anything is touched.
 */
#include "platform/windows/Rectangles.h"

#include <algorithm>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

// Both opposite edges move, so the width grows by twice dx: 10..20 with dx 2 becomes 8..22, and
// negative amounts shrink it.
BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT p) {
  return rect != nullptr && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom
             ? TRUE
             : FALSE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Worked out in full before the write, so out may be the same rectangle as a or b.
  const RECT overlap{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                     std::min(a->bottom, b->bottom)};
  // Rectangles that only share an edge do not overlap: 0..10 and 10..20 give left 10 and right 10.
  if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = overlap;
  return TRUE;
}
