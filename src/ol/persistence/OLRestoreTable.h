#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ol/persistence/OLAddressIndex.h"
#include "ol/persistence/OLCreateFunctionCache.h"

class OLCollectable;

// The objects and string ids of one outermost restore, in the order they were read;
// slot 0 is the nil object. It also remembers which objects the restore created, so
// that a restore that fails can free them all and hand nothing half-built back. One
// table serves a thread's outermost restores one after the other, from Begin to End.
class OLRestoreTable {
 public:
  OLRestoreTable();
  OLRestoreTable(const OLRestoreTable&) = delete;
  OLRestoreTable& operator=(const OLRestoreTable&) = delete;
  // Ends a restore still under way.
  ~OLRestoreTable();

  // Starts an outermost restore on the empty table.
  void Begin() { createFunctions_.BeginRestore(); }
  // Ends it: deletes the objects it created when it failed, and empties the table down to
  // the nil object, keeping its memory for the next restore within bounds. Inline: most
  // restores neither fail nor adopt nor index, and leave the table no more than a pop.
  void End() {
    if (failed_ || indexed_ != 0 || !adoptedSlots_.empty() || slots_.capacity() > kKeptSlots) return EndInFull();
    slots_.resize(1);
    lastFrame_ = 0;
    depth_ = 0;
  }

  // A new object of the class from the factory, or null when the class is not
  // registered. It is not in the table until AppendCreated.
  OLCollectable* Create(uint16_t classId) { return createFunctions_.Create(classId); }
  // An object that the restore made through the factory, whose frame is being read.
  // Inline, as the next two: every frame read adds a slot.
  void AppendCreated(OLCollectable* object) { AppendObject(object, Kind::kOpen); }
  // An object that the caller gave to be filled.
  void AppendGiven(OLCollectable* object) { AppendObject(object, Kind::kGiven); }
  // The class id that a string id read from the data stands for.
  void AppendClassId(uint16_t classId);

  uint32_t Count() const { return static_cast<uint32_t>(slots_.size()); }
  // The object of a slot (null for the nil object); false when the index names no
  // slot or a string-id slot. Inline: every back reference comes here.
  [[nodiscard]] bool ObjectAt(int32_t index, OLCollectable*& object) const {
    if (index < 0 || static_cast<uint32_t>(index) >= Count()) return false;
    const Slot& slot = slots_[static_cast<uint32_t>(index)];
    if (slot.kind == Kind::kClassId || slot.kind == Kind::kFreed) return false;
    object = slot.kind == Kind::kNil ? nullptr : slot.object;
    return true;
  }
  // The class id of a string-id slot; false for any other index.
  [[nodiscard]] bool ClassIdAt(int32_t index, uint16_t& classId) const;

  // How an object read by the restore is held: by nothing yet, by one owner alone (a
  // plain pointer), or by counted holders that share it.
  enum class Holding : uint8_t { kNone, kOwned, kShared };

  // Adopt and Share are the one gate through which a restored parent takes an object it
  // will hold. Only a complete, free-standing object may be held, in a way its holding
  // allows:
  // - complete: its own frame has been read to the end. A back reference to an object
  //   whose frame is still open names the parent itself or one of its ancestors; holding
  //   it would make the object hold itself, and deleting it would free it from inside its
  //   own destructor. Since every object held is complete before its holder is, held
  //   references never form a cycle (plain references, which hold nothing, still may);
  // - free-standing: not an object the caller gave to be filled, which lives inside
  //   another object;
  // - owned once, or shared by counted holders only.
  // A refusal fails the restore, which then frees everything it made, once.

  // A created object that a restored parent now owns alone: a failed restore leaves it to
  // its owner instead of deleting it itself. False when any holder took it before.
  [[nodiscard]] bool Adopt(const OLCollectable* object) { return Take(object, Holding::kOwned); }
  // A created object that a restored parent holds by a counted reference. Several such
  // holders share it (a graph's back references); false when an owner took it alone: a
  // count on it would free what the count does not own.
  [[nodiscard]] bool Share(const OLCollectable* object) { return Take(object, Holding::kShared); }

  // The frame of the object in the slot has been read to its end: the object is complete,
  // and it is the object the restore hands out next.
  void CompleteFrame(uint32_t slot) {
    if (slots_[slot].kind == Kind::kOpen) slots_[slot].kind = Kind::kCreated;
    lastFrame_ = slot;
  }
  // A back reference hands out an object read before, which other objects may hold:
  // whatever a caller does with it next concerns no frame just read.
  void HandOutReference() { lastFrame_ = 0; }

  enum class DropOutcome : uint8_t {
    // Not an object this restore has just made (a back reference): nothing happened.
    kNotNew,
    // Freed together with everything its frame made; later references lead to `kept`.
    kFreed,
    // Its frame gave an object from outside it to an owner inside it, so it cannot be
    // freed alone: the caller fails the restore.
    kEntangled,
  };
  // A collection refused `refused`, the object of the frame read last, and holds the
  // equal `kept` instead. An object handed out by a back reference is never freed here.
  DropOutcome Drop(OLCollectable* refused, OLCollectable* kept);

  void MarkFailed() { failed_ = true; }
  bool HasFailed() const { return failed_; }

  // Nesting depth of the frames being read, bounded so that hostile data cannot
  // exhaust the stack.
  static constexpr uint32_t kMaximumDepth = 1024;
  [[nodiscard]] bool EnterFrame() {
    if (depth_ >= kMaximumDepth) return false;
    ++depth_;
    return true;
  }
  void LeaveFrame() { --depth_; }

 private:
  // kOpen: a created object whose frame is still being read; kCreated: one read whole.
  // kReplaced: a dropped object, whose references lead to the object kept instead.
  // kFreed: an object freed with a dropped frame; references to it are refused.
  enum class Kind : uint8_t { kNil, kGiven, kOpen, kCreated, kClassId, kReplaced, kFreed };
  static bool IsMade(Kind kind) { return kind == Kind::kOpen || kind == Kind::kCreated; }
  struct Slot {
    OLCollectable* object;
    uint16_t classId;
    Kind kind;
    // How a created object is held, found through its own slot: most parents take the
    // object they have just read, and marking its slot costs no lookup. Other objects
    // taken are kept in adopted_, with their holding as number.
    Holding holding;
    // How many adoptions had happened when the slot was added.
    uint32_t adoptionsBefore;
  };

  // Slots whose memory an emptied table keeps; a larger restore's are given back.
  static constexpr size_t kKeptSlots = 1024;

  void AppendObject(OLCollectable* object, Kind kind) {
    slots_.push_back({object, 0, kind, Holding::kNone, static_cast<uint32_t>(adoptedSlots_.size())});
  }
  // Inline for the object whose frame completed last, which most parents take: an object
  // the restore created stands in one slot alone, so that one is its newest.
  [[nodiscard]] bool Take(const OLCollectable* object, Holding holding) {
    Slot& last = slots_[lastFrame_];
    if (last.kind != Kind::kCreated || last.object != object) return TakeOther(object, holding);
    if (last.holding != Holding::kNone) return Joins(last.holding, holding);
    last.holding = holding;
    adoptedSlots_.push_back(lastFrame_);
    return true;
  }
  // Take for an object other than the one whose frame completed last.
  bool TakeOther(const OLCollectable* object, Holding holding);
  // Whether a holder may take an object already held so: counted holders only share.
  static bool Joins(Holding held, Holding wanted) { return held == Holding::kShared && wanted == Holding::kShared; }
  void EndInFull();
  bool IsAdopted(const Slot& slot) const { return slot.holding != Holding::kNone || adopted_.Contains(slot.object); }
  // A made object that no holder took, which the restore frees when it fails.
  bool IsUnheldMade(const Slot& slot) const { return IsMade(slot.kind) && !IsAdopted(slot); }
  void FreeCreated();
  bool FrameIsSelfContained(uint32_t index) const;
  void FreeFrame(uint32_t index, OLCollectable* kept);
  void Forget(const OLCollectable* object);
  // Brings slotOf_ up to the slots added since it was last used.
  void IndexNewSlots();
  // The newest slot of an object of this restore; 0 for one it did not read.
  uint32_t SlotOf(const OLCollectable* object);

  OLCreateFunctionCache createFunctions_;
  std::vector<Slot> slots_;
  // The newest slot of every object, for the slots below indexed_ only: it is needed
  // only when an object is adopted or a frame freed, so a restore without either
  // never builds it.
  OLAddressIndex slotOf_;
  uint32_t indexed_ = 0;
  // The adopted objects not marked in a created slot, numbered with their holding.
  OLAddressIndex adopted_;
  // The slot of every adopted object, in the order of adoption (0 for an object that
  // this restore did not read).
  std::vector<uint32_t> adoptedSlots_;
  uint32_t lastFrame_ = 0;
  uint32_t depth_ = 0;
  bool failed_ = false;
};
