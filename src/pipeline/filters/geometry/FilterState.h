#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "model/graphics/GTransformAttribute.h"

class MPersistentObject;

// Rewriting the graphic states that pass the page filters (their settings are read through
// AttributeAccess), and the arithmetic their placements share. Every conversion of a
// computed length to a 16-bit dot value goes through ToDots, so no value out of range or
// not a number is ever converted.
namespace geometry {

// Truncated towards zero and held within 16 bits; not a number counts as 0.
int16_t ToDots(double value);
// A 16-bit sum or difference, wrapping as the stored dot values do.
int16_t Dots(int32_t value);
// A length scaled, in dots as ToDots makes them.
int16_t Scaled(int16_t length, float scale);

bool IsIdentity(const GTransformAttribute& transform);

// Sets the first transform of the state to what `compose` makes of it (keeping its
// attribute id) and moves it to the end of the state; answers its new values, none when
// the state holds no transform.
using TransformComposer = std::function<GTransformAttribute(const GTransformAttribute& current)>;
std::optional<GTransformAttribute> ReplaceTransformIn(MPersistentObject* state, const TransformComposer& compose);
// The state's first transform composed inside `outer`: ReplaceTransformIn with `outer` as
// the outer transform.
std::optional<GTransformAttribute> ComposeTransformIn(MPersistentObject* state, const GTransformAttribute& outer);

}  // namespace geometry
