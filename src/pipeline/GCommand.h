#pragma once

#include <cstdint>

#include "model/core/MCountedRef.h"
#include "model/core/MPersistentObject.h"
#include "model/core/PersistablePart.h"

class GPeripheral;

// A display-list command of a job. It carries the state (a group of attributes) that
// was in force when it was made; executing it calls exactly one device operation of the
// peripheral it is executed on.
class GCommand : public PersistablePart<GCommand, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 601;
  static constexpr uint32_t kVersion = 1;

  // Whether the object is a command (a null object is none).
  [[nodiscard]] static bool IsCommandObject(const MPersistentObject* object) {
    return object != nullptr && object->IsDerivedFrom(kClassId);
  }

  explicit GCommand(const int32_t& id = 0);
  // Holds the state.
  GCommand(MPersistentObject* state, const int32_t& id);
  // Shares the state; the copy's changed flag is clear.
  GCommand(const GCommand& other);
  GCommand& operator=(const GCommand& other);

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  virtual int32_t IsCommand() const;
  // Releases the state held so far and holds the given one.
  virtual void SetState(MPersistentObject* state);
  virtual void SetStateRef(const MCountedRef& state);
  // Detaches the state and hands it over (unheld when the command was its last holder).
  [[nodiscard]] virtual MPersistentObject* TakeState();
  virtual MCountedRef GetStateRef() const;
  virtual void MakeOwnedCopy();
  virtual uint16_t Execute(GPeripheral* peripheral) = 0;

  MPersistentObject* GetState() const { return state_.Get(); }
  int32_t Changed() const { return changed_; }
  void SetChanged(int32_t changed) { changed_ = changed; }

 protected:
  void HoldState(MPersistentObject* state) { state_.Reset(state); }
  // Whether a state read from stored data may be held; a command family that narrows
  // its states refuses the others, which fails the restore.
  virtual bool AcceptsStoredState(const MPersistentObject* state) const;

 private:
  friend class PersistablePart<GCommand, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  template <class Medium>
  void RestoreState(Medium& medium);

  // The flag first, in the base object's tail, so that every command is a word smaller.
  int32_t changed_ = 0;
  MCountedRef state_;
};

extern template class PersistablePart<GCommand, MPersistentObject>;
