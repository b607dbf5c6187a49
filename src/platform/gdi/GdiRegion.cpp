/*
 * Builds, combines and queries regions held as bands of rows with column spans. Combine cuts both
 * inputs at all their band edges, fetches the spans of each strip with SpansAt, merges them in
 * CombineSpans and hands the result to Append. The queries rely on bands that are sorted and never
 * without spans, which the constructor and Append maintain.
 */
#include "platform/gdi/GdiRegion.h"

#include <algorithm>

namespace plat {

namespace {

bool Keeps(int mode, bool inA, bool inB) {
  switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;
  }
}

bool SpansCover(const std::vector<GdiRegion::Span>* spans, LONG x) {
  if (spans == nullptr) return false;
  for (const auto& [left, right] : *spans) {
    if (x >= left && x < right) return true;
  }
  return false;
}

std::vector<GdiRegion::Span> CombineSpans(const std::vector<GdiRegion::Span>* a,
                                          const std::vector<GdiRegion::Span>* b, int mode) {
  std::vector<LONG> edges;
  for (const auto* spans : {a, b}) {
    if (spans == nullptr) continue;
    for (const auto& [left, right] : *spans) {
      edges.push_back(left);
      edges.push_back(right);
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<GdiRegion::Span> result;
  // No span starts or ends between two neighbouring edges, so testing the left edge settles the
  // whole piece. With a = [0, 10), b = [5, 15) and RGN_XOR, the edges 0, 5, 10, 15 give [0, 5) and
  // [10, 15).
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    if (!Keeps(mode, SpansCover(a, edges[i]), SpansCover(b, edges[i]))) continue;
    // Joins touching pieces, so RGN_OR of the same two spans yields one span [0, 15). Without
    // this, equal areas could compare as different.
    if (!result.empty() && result.back().second == edges[i]) {
      result.back().second = edges[i + 1];
    } else {
      result.emplace_back(edges[i], edges[i + 1]);
    }
  }
  return result;
}

}  // namespace

GdiRegion::GdiRegion(const RECT& rect) {
  const LONG left = std::min(rect.left, rect.right);
  const LONG right = std::max(rect.left, rect.right);
  const LONG top = std::min(rect.top, rect.bottom);
  const LONG bottom = std::max(rect.top, rect.bottom);
  if (left < right && top < bottom) bands_.push_back(Band{top, bottom, {{left, right}}});
}

GdiRegion GdiRegion::Combine(const GdiRegion& a, const GdiRegion& b, int mode) {
  std::vector<LONG> edges;
  for (const auto* region : {&a, &b}) {
    for (const Band& band : region->bands_) {
      edges.push_back(band.top);
      edges.push_back(band.bottom);
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  GdiRegion result;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    result.Append(edges[i], edges[i + 1], CombineSpans(a.SpansAt(edges[i]), b.SpansAt(edges[i]), mode));
  }
  return result;
}

// Strips must arrive from top to bottom. An empty one leaves a gap, and one that touches the last
// band with the same spans only extends it.
void GdiRegion::Append(LONG top, LONG bottom, std::vector<Span> spans) {
  if (spans.empty()) return;
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back(Band{top, bottom, std::move(spans)});
}

const std::vector<GdiRegion::Span>* GdiRegion::SpansAt(LONG y) const {
  // Finds the first band ending below y, which may still start further down. With bands 0 to 10
  // and 20 to 30, y = 10 finds the second and gives null. The returned pointer is into `bands_`,
  // so it must not be kept across a change to the region.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](LONG value, const Band& band) { return value < band.bottom; });
  if (it == bands_.end() || y < it->top) return nullptr;
  return &it->spans;
}

bool GdiRegion::Contains(LONG x, LONG y) const { return SpansCover(SpansAt(y), x); }

int GdiRegion::Complexity() const {
  if (bands_.empty()) return NULLREGION;
  return bands_.size() == 1 && bands_.front().spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT GdiRegion::Box() const {
  if (bands_.empty()) return RECT{0, 0, 0, 0};
  RECT box{bands_.front().spans.front().first, bands_.front().top,
           bands_.front().spans.back().second, bands_.back().bottom};
  // Band order gives top and bottom directly, but any band may reach furthest left or right.
  for (const Band& band : bands_) {
    box.left = std::min(box.left, band.spans.front().first);
    box.right = std::max(box.right, band.spans.back().second);
  }
  return box;
}

void GdiRegion::Offset(LONG dx, LONG dy) {
  for (Band& band : bands_) {
    band.top += dy;
    band.bottom += dy;
    for (auto& [left, right] : band.spans) {
      left += dx;
      right += dx;
    }
  }
}

}  // namespace plat
