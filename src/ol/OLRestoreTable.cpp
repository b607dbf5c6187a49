/*
 * Numbers the entries of a restore in the order they are appended, so that they can be looked up
 * by index. Objects and class ids share one numbering, and each lookup refuses a slot of the other
 * sort. After a failed restore the destructor deletes the created objects that were not adopted.
 */
#include "ol/OLRestoreTable.h"

#include "ol/OLCollectable.h"

// Slot 0 is nil, so the first appended entry gets index 1.
OLRestoreTable::OLRestoreTable() { slots_.push_back({OLNilObject(), 0, Kind::kNil}); }

OLRestoreTable::~OLRestoreTable() {
  if (!failed_) return;
  // Newest first, so that nothing is deleted before the objects restored into it.
  for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot) {
    if (slot->kind == Kind::kCreated && !adopted_.contains(slot->object)) delete slot->object;
  }
}

void OLRestoreTable::AppendCreated(OLCollectable* object) { slots_.push_back({object, 0, Kind::kCreated}); }

void OLRestoreTable::AppendGiven(OLCollectable* object) { slots_.push_back({object, 0, Kind::kGiven}); }

void OLRestoreTable::AppendClassId(uint16_t classId) { slots_.push_back({nullptr, classId, Kind::kClassId}); }

bool OLRestoreTable::ObjectAt(int32_t index, OLCollectable*& object) const {
  if (index < 0 || static_cast<uint32_t>(index) >= Count()) return false;
  const Slot& slot = slots_[static_cast<uint32_t>(index)];
  if (slot.kind == Kind::kClassId) return false;
  // Nil succeeds with a null object, so only the return value tells a failure.
  object = slot.kind == Kind::kNil ? nullptr : slot.object;
  return true;
}

bool OLRestoreTable::ClassIdAt(int32_t index, uint16_t& classId) const {
  if (index < 0 || static_cast<uint32_t>(index) >= Count()) return false;
  const Slot& slot = slots_[static_cast<uint32_t>(index)];
  if (slot.kind != Kind::kClassId) return false;
  classId = slot.classId;
  return true;
}

// False when the object was adopted before.
bool OLRestoreTable::Adopt(const OLCollectable* object) { return adopted_.insert(object).second; }

bool OLRestoreTable::EnterFrame() {
  if (depth_ >= kMaximumDepth) return false;
  ++depth_;
  return true;
}
