#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace pipeline {

// The order in which a booklet's pages go onto its sheets, two to a side, so that the
// folded sheets read in page order. `pageCount` is a multiple of 4; pages are numbered
// from 1 in spool order. Outermost sheet first unless `innermostFirst`; left binding
// (1) puts the higher page of each outer side on the left, any other binding the lower.
//
// The first sheet's pages are matched with the cover as the order is made: `matchCover`
// (side, front page, back page) is called for the cover sheet's sides in the order the
// imposition takes them, and answers whether the second page of the cover differed
// from the first (for the innermost-first order, which then matches the third side).
std::vector<uint32_t> BookletOrder(uint32_t pageCount, int16_t binding, bool innermostFirst,
                                   const std::function<bool(uint32_t, uint32_t, uint32_t)>& matchCover);

}  // namespace pipeline
