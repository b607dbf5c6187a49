/*
 * A page command whose constructors leave the state to GPageCommand: built without one, it starts
 * with a new empty GState under the page state id.
 */
#pragma once

#include "model/core/ConcretePersistable.h"
#include "pipeline/commands/GPageCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// The end of a page.
class GPageEnd : public ConcretePersistable<GPageEnd, GVersionOnlyCommand<GPageCommand, 710>> {
 public:
  explicit GPageEnd(const int32_t& id = 0) : ConcretePersistable(id) {}
  GPageEnd(MPersistentObject* state, const int32_t& id) : ConcretePersistable(state, id) {}

  uint16_t Execute(GPeripheral* peripheral) override;
};
