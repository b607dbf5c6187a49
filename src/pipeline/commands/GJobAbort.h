#pragma once

#include "model/core/ConcretePersistable.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// Abandons the job: every peripheral returns to idle.
class GJobAbort : public ConcretePersistable<GJobAbort, GVersionOnlyCommand<GCommand, 713>> {
 public:
  explicit GJobAbort(const int32_t& id = 0) : ConcretePersistable(id) {}

  uint16_t Execute(GPeripheral* peripheral) override;
};
