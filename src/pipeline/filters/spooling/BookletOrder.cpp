/*
 * Computes the order in which pages are printed for a folded booklet, from the outer sheet inwards
 * or from the middle outwards. Both ways report the outer page pairs to matchCover, which must be
 * callable once there are pages to pair.
 */
#include "pipeline/filters/spooling/BookletOrder.h"

namespace pipeline {
namespace {

constexpr int16_t kLeftBinding = 1;
// The outer sides matched with the cover in the outermost-first order.
constexpr uint32_t kCoverSides = 3;

void OutermostFirst(std::vector<uint32_t>& order, uint32_t n, bool left,
                    const std::function<bool(uint32_t, uint32_t, uint32_t)>& matchCover) {
  // Eight pages bound left give 8 1 2 7 6 3 4 5; another binding swaps each pair, giving 1 8 7 2 3
  // 6 5 4.
  for (uint32_t i = 0; i < n / 2; ++i) {
    const uint32_t front = i + 1;
    const uint32_t back = n - i;
    if (i < kCoverSides) static_cast<void>(matchCover(i, front, back));
    const bool backFirst = (i % 2 == 0) == left;
    order.push_back(backFirst ? back : front);
    order.push_back(backFirst ? front : back);
  }
}

void InnermostFirst(std::vector<uint32_t>& order, uint32_t n, bool left,
                    const std::function<bool(uint32_t, uint32_t, uint32_t)>& matchCover) {
  const uint32_t half = n / 2;
  const uint32_t sheets = n / 4;
  // Eight pages bound left give 6 3 4 5, then 8 1 2 7.
  for (uint32_t i = 0; i < sheets; ++i) {
    const uint32_t p0 = half - 1 - 2 * i;
    const uint32_t p1 = half - 2 * i;
    const uint32_t p2 = half + 1 + 2 * i;
    const uint32_t p3 = half + 2 + 2 * i;
    // The last sheet here is the outermost, the one next to the cover. The third pair is tried
    // only if the second matched and a second sheet exists.
    if (i == sheets - 1) {
      static_cast<void>(matchCover(0, 1, n));
      if (matchCover(1, 2, n - 1) && sheets > 1) static_cast<void>(matchCover(2, 3, n - 2));
    }
    if (left) {
      order.insert(order.end(), {p3, p0, p1, p2});
    } else {
      order.insert(order.end(), {p0, p3, p2, p1});
    }
  }
}

}  // namespace

std::vector<uint32_t> BookletOrder(uint32_t pageCount, int16_t binding, bool innermostFirst,
                                   const std::function<bool(uint32_t, uint32_t, uint32_t)>& matchCover) {
  std::vector<uint32_t> order;
  const bool left = binding == kLeftBinding;
  if (innermostFirst) {
    if (pageCount >= 4) InnermostFirst(order, pageCount, left, matchCover);
  } else {
    OutermostFirst(order, pageCount, left, matchCover);
  }
  return order;
}

}  // namespace pipeline
