#pragma once
// The order in which the colour-control record types (4, 19, 20) write the setting bytes of
// their attribute: one (object type, kind) cell per byte, read and written through the
// class's own GetValue and SetValue.

#include <array>
#include <cstdint>

#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"

struct TintoraCell {
  int32_t objectType;
  int32_t kind;
};

template <class Attribute>
struct TintoraCells;

// Colour map then halftone, for text, graphics and photographs in turn.
template <>
struct TintoraCells<GTintoraAttribute> {
  static constexpr std::array<TintoraCell, 6> kOrder{{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}};
};

// Neutral grey then halftone per object type, then the page's edge control and RGB colour.
template <>
struct TintoraCells<GTintoraEnhancedAttribute> {
  static constexpr std::array<TintoraCell, 8> kOrder{
      {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 2}, {3, 3}}};
};

// Neutral grey, halftone and sRGB per object type, then the page's edge control.
template <>
struct TintoraCells<GTintoraEnhancedAttributeVer2> {
  static constexpr std::array<TintoraCell, 10> kOrder{
      {{0, 0}, {0, 1}, {0, 3}, {1, 0}, {1, 1}, {1, 3}, {2, 0}, {2, 1}, {2, 3}, {3, 2}}};
};
