#pragma once
// What the marking filters read of a command's state or the printer's configuration:
// the first attribute of an id in the tree (searched depth first), taken only when it is
// of the expected kind.

#include <cstdint>
#include <optional>

class GMedia;
class GStringAttribute;
class GValueAttribute;
class MPersistentObject;

namespace pipeline::marking {

// Null when the tree is null or holds no value attribute of the id.
GValueAttribute* FindValue(MPersistentObject* tree, int32_t id);
std::optional<int16_t> ValueOf(MPersistentObject* tree, int32_t id);
GStringAttribute* FindText(MPersistentObject* tree, int32_t id);
// The page's medium (PageMedia), or null.
GMedia* FindPageMedia(MPersistentObject* tree);

}  // namespace pipeline::marking
