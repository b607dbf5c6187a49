#pragma once

#include <cstdint>
#include <optional>

#include "ol/strings/OLCString.h"

class MPersistentObject;

// Reading and writing the 16-bit values and strings of attributes found by id in a tree
// (depth-first, first match). A value is held by a value or a range attribute; writing
// into a range attribute clamps into its range.
namespace driver {

std::optional<int16_t> ValueOf(MPersistentObject* tree, int32_t id);
// False when the tree has no value or range attribute of the id.
bool SetValueOf(MPersistentObject* tree, int32_t id, int16_t value);
// Makes the id read as `value`: the attribute found is set when it can hold the value;
// one of another kind (a string, a range that leaves the value out) is replaced by a
// value attribute, and one is added to the tree's top when the id is missing.
void PutValueOf(MPersistentObject& tree, int32_t id, int16_t value);
// The string of a string attribute of the id, or null.
const OLCString* StringOf(MPersistentObject* tree, int32_t id);
// The id's value copied from one tree into the other, when both hold it.
void CopyValue(MPersistentObject* from, int32_t fromId, MPersistentObject* to, int32_t toId);

}  // namespace driver
