#pragma once

#include "model/core/ConcretePersistable.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// The answer of a peripheral that says nothing further is to be done with a command: it
// travels on, is never merged or executed, stops a composite's pass, and never holds a
// state.
class GNoCommand : public ConcretePersistable<GNoCommand, GVersionOnlyCommand<GCommand, 715>> {
 public:
  explicit GNoCommand(const int32_t& id = 0) : ConcretePersistable(id) {}

  // The state given is deleted (unless someone still holds it).
  void SetState(MPersistentObject* state) override;
  void SetStateRef(const MCountedRef& state) override;
  uint16_t Execute(GPeripheral* peripheral) override;

 protected:
  bool AcceptsStoredState(const MPersistentObject* state) const override;
};
