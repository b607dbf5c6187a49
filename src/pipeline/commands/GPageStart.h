#pragma once

#include "model/core/ConcretePersistable.h"
#include "pipeline/commands/GPageCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// The start of a page; its state carries the page settings.
class GPageStart : public ConcretePersistable<GPageStart, GVersionOnlyCommand<GPageCommand, 709>> {
 public:
  explicit GPageStart(const int32_t& id = 0) : ConcretePersistable(id) {}
  GPageStart(MPersistentObject* state, const int32_t& id) : ConcretePersistable(state, id) {}

  uint16_t Execute(GPeripheral* peripheral) override;
};
