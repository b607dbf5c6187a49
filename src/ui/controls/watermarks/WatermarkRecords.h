#pragma once
// Reading and writing the fields of one watermark record (a composite of string and
// 16-bit value attributes addressed by id) and finding records of the pool by name.

#include <cstdint>
#include <vector>

#include "ol/strings/OLCString.h"

class GUIContext;
class MPersistentObject;

namespace watermark {

// The string id of the text " (none)", the name of no watermark.
inline constexpr uint16_t kNoneText = 11060;

// The string field, empty when the record has none.
[[nodiscard]] OLCString Text(const MPersistentObject* record, int32_t id);
// The field's attribute, added (empty or 0) when the record has none; null without a record.
MPersistentObject* TextField(MPersistentObject* record, int32_t id);
MPersistentObject* ValueField(MPersistentObject* record, int32_t id);
void SetText(MPersistentObject* record, int32_t id, const OLCString& text);
void SetValue(MPersistentObject* record, int32_t id, int16_t value);

// The pool's records in order.
[[nodiscard]] std::vector<MPersistentObject*> Records(MPersistentObject* pool);
// The first record of the pool with this name (exact), or null.
[[nodiscard]] MPersistentObject* Find(MPersistentObject* pool, const OLCString& name);

// The name a record of this text takes in the pool: the text itself, or while a record
// of that name exists the text, the suffix and 2, 3, ... (the empty text: the empty name).
[[nodiscard]] OLCString UniqueName(const OLCString& text, MPersistentObject* pool, const OLCString& suffix);

// The text of a resource string, narrowed.
[[nodiscard]] OLCString ResourceText(uint16_t stringId);
// True for the empty name and the text of " (none)".
[[nodiscard]] bool IsNoneName(const OLCString& name);
// Chooses the watermark of this name: its predefined number (0 none, 1-3 the
// predefined texts, 999 any other) and then the name.
void SelectByName(GUIContext& context, const OLCString& name);

}  // namespace watermark
