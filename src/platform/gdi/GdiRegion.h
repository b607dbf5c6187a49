#pragma once

#include <utility>
#include <vector>

#include "platform/gdi/GdiObject.h"

namespace plat {

// A region in device coordinates: horizontal bands from top to bottom, each holding
// sorted, disjoint spans [left, right). Adjacent bands with equal spans are merged,
// so equal areas have equal representations.
class GdiRegion : public GdiObject {
 public:
  using Span = std::pair<LONG, LONG>;
  struct Band {
    LONG top;
    LONG bottom;
    std::vector<Span> spans;
    bool operator==(const Band&) const = default;
  };

  GdiRegion() = default;
  // The rectangle, normalised; an empty rectangle gives an empty region.
  explicit GdiRegion(const RECT& rect);

  DWORD Type() const override { return OBJ_REGION; }

  // One of the regions combined with another by RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
  static GdiRegion Combine(const GdiRegion& a, const GdiRegion& b, int mode);

  bool IsEmpty() const { return bands_.empty(); }
  bool Contains(LONG x, LONG y) const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  RECT Box() const;
  void Offset(LONG dx, LONG dy);
  // The spans of the row y.
  const std::vector<Span>* SpansAt(LONG y) const;
  const std::vector<Band>& Bands() const { return bands_; }

  bool operator==(const GdiRegion& other) const { return bands_ == other.bands_; }

 private:
  void Append(LONG top, LONG bottom, std::vector<Span> spans);

  std::vector<Band> bands_;
};

}  // namespace plat
