#include "ol/persistence/OLRestoreTable.h"

#include "ol/collections/OLCollectable.h"

OLRestoreTable::OLRestoreTable() { slots_.push_back({OLNilObject(), 0, Kind::kNil, Holding::kNone, 0}); }

OLRestoreTable::~OLRestoreTable() { End(); }

void OLRestoreTable::EndInFull() {
  if (failed_) FreeCreated();
  slots_.resize(1);
  if (slots_.capacity() > kKeptSlots) slots_.shrink_to_fit();
  // Most restores index no slot and adopt nothing: their indexes are empty already.
  if (indexed_ != 0) {
    slotOf_.Clear();
    indexed_ = 0;
  }
  if (!adoptedSlots_.empty()) {
    adopted_.Clear();
    adoptedSlots_.clear();
    if (adoptedSlots_.capacity() > kKeptSlots) adoptedSlots_.shrink_to_fit();
  }
  lastFrame_ = 0;
  depth_ = 0;
  failed_ = false;
}

// Newest first, so that nothing is deleted before the objects restored into it.
void OLRestoreTable::FreeCreated() {
  for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot) {
    if (IsUnheldMade(*slot)) delete slot->object;
  }
}

void OLRestoreTable::AppendClassId(uint16_t classId) {
  slots_.push_back({nullptr, classId, Kind::kClassId, Holding::kNone, static_cast<uint32_t>(adoptedSlots_.size())});
}

bool OLRestoreTable::ClassIdAt(int32_t index, uint16_t& classId) const {
  if (index < 0 || static_cast<uint32_t>(index) >= Count()) return false;
  const Slot& slot = slots_[static_cast<uint32_t>(index)];
  if (slot.kind != Kind::kClassId) return false;
  classId = slot.classId;
  return true;
}

// A created object stands in one slot alone, which SlotOf finds: the objects a caller
// gives to be filled are members of other objects, never objects this restore made, and
// no holder may take one; nor may it take an object whose frame is still open. Any other
// object (read by another restore) may stand in several slots or none.
bool OLRestoreTable::TakeOther(const OLCollectable* object, Holding holding) {
  const uint32_t index = SlotOf(object);
  Slot& slot = slots_[index];
  if (index != 0 && (slot.kind == Kind::kGiven || slot.kind == Kind::kOpen)) return false;
  if (index != 0 && slot.kind == Kind::kCreated) {
    if (slot.holding != Holding::kNone) return Joins(slot.holding, holding);
    slot.holding = holding;
  } else {
    int32_t held = 0;
    if (!adopted_.FindOrAdd(object, static_cast<int32_t>(holding), held)) {
      return Joins(static_cast<Holding>(held), holding);
    }
  }
  adoptedSlots_.push_back(index);
  return true;
}

uint32_t OLRestoreTable::SlotOf(const OLCollectable* object) {
  IndexNewSlots();
  int32_t slot = 0;
  return slotOf_.Find(object, slot) ? static_cast<uint32_t>(slot) : 0;
}

void OLRestoreTable::IndexNewSlots() {
  for (; indexed_ < Count(); ++indexed_) {
    const Slot& slot = slots_[indexed_];
    if (IsMade(slot.kind) || slot.kind == Kind::kGiven) slotOf_.Set(slot.object, static_cast<int32_t>(indexed_));
  }
}

OLRestoreTable::DropOutcome OLRestoreTable::Drop(OLCollectable* refused, OLCollectable* kept) {
  // A created slot holds a live object, so the address names it alone.
  const Slot& frame = slots_[lastFrame_];
  if (frame.kind != Kind::kCreated || frame.object != refused) return DropOutcome::kNotNew;
  if (IsAdopted(frame) || !FrameIsSelfContained(lastFrame_)) return DropOutcome::kEntangled;
  FreeFrame(lastFrame_, kept);
  return DropOutcome::kFreed;
}

// Every object adopted since the frame began was read inside it: an owner inside the
// frame that took an object from before it would free that object with the frame. And
// every slot after it is of the frame, read whole: an open one is a frame around it.
bool OLRestoreTable::FrameIsSelfContained(uint32_t index) const {
  for (std::size_t i = slots_[index].adoptionsBefore; i < adoptedSlots_.size(); ++i) {
    if (adoptedSlots_[i] <= index) return false;
  }
  for (std::size_t i = index + 1; i < slots_.size(); ++i) {
    if (slots_[i].kind == Kind::kOpen) return false;
  }
  return true;
}

// Frees the frame's object and every object of the frame that no other object of it
// owns, newest first as a failed restore does. Every object slot of the frame is
// closed, so no later reference can reach what was freed.
void OLRestoreTable::FreeFrame(uint32_t index, OLCollectable* kept) {
  IndexNewSlots();
  for (uint32_t i = Count() - 1; i > index; --i) {
    Slot& slot = slots_[i];
    if (IsUnheldMade(slot)) delete slot.object;
    if (IsMade(slot.kind) || slot.kind == Kind::kGiven) Forget(slot.object);
    if (slot.kind != Kind::kClassId) slot.kind = Kind::kFreed;
  }
  Slot& dropped = slots_[index];
  delete dropped.object;
  Forget(dropped.object);
  dropped = {kept, 0, Kind::kReplaced, Holding::kNone, dropped.adoptionsBefore};
}

// A freed object's address may come back with a new object.
void OLRestoreTable::Forget(const OLCollectable* object) {
  slotOf_.Erase(object);
  adopted_.Erase(object);
}
