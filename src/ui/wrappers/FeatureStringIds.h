#pragma once
// The string ids of the resource module that name feature values in drop-down lists;
// 0xFFFF for a value that has no string.

#include <cstdint>

#include "ol/strings/OLCString.h"

class GUIContext;

namespace ui {

inline constexpr uint16_t kNoStringId = 0xFFFF;

uint16_t ResolutionStringId(int16_t code);
uint16_t BookletChoiceStringId(int16_t code);
uint16_t PageOrderStringId(int16_t code);
uint16_t OptionalDestinationStringId(int16_t code);
// The string id of a paper type's key name: 11101 for automatic (empty), 11144 for a
// name the driver does not know.
uint16_t MediaTypeStringId(const OLCString& name);
// The key name stored for a paper type's string id; empty (automatic) for any id that
// names no known type.
OLCString MediaTypeKey(uint16_t stringId);
// The resource id of the paper-source mapping with this printer-language id.
uint16_t SourceResourceId(int16_t pdlId, const GUIContext& context);

}  // namespace ui
