#pragma once

#include "model/core/ConcretePersistable.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// A command that is merged and applied like any other but draws nothing: the page
// filters send it where a command must travel that produces no output.
class GNullCommand : public ConcretePersistable<GNullCommand, GVersionOnlyCommand<GCommand, 712>> {
 public:
  explicit GNullCommand(const int32_t& id = 0) : ConcretePersistable(id) {}
  GNullCommand(MPersistentObject* state, const int32_t& id) : ConcretePersistable(state, id) {}

  uint16_t Execute(GPeripheral* peripheral) override;
};
