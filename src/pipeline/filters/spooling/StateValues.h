#pragma once

#include <cstdint>
#include <optional>

#include "ol/strings/OLCString.h"

class GCommand;
class GMedia;
class MPersistentObject;

namespace pipeline {

// The attribute values the page filters read and set in a command's state.
// The value of the state's GValueAttribute of the id; none when it has none.
std::optional<int16_t> ValueOf(const MPersistentObject* state, int32_t id);
// Sets the GValueAttribute of the id, adding one when the state has none.
void SetValue(MPersistentObject* state, int32_t id, int16_t value);
// The number an attribute of the id found anywhere under the root holds (a value, a
// 32-bit value, an enumeration); none when there is none.
std::optional<int32_t> NumberIn(const MPersistentObject* root, int32_t id);
// The state's GMedia of the id, or null.
GMedia* MediaOf(const MPersistentObject* state, int32_t id);
// The media type of the state's page media; empty when it has none.
OLCString PageMediaType(const MPersistentObject* state);

}  // namespace pipeline
