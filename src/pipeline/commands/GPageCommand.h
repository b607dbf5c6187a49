#pragma once

#include "pipeline/commands/GStateKindCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// The abstract page command: its state is a GState marked as the page state.
class GPageCommand : public GVersionOnlyCommand<GStateKindCommand<256>, 708> {
  using Level = GVersionOnlyCommand<GStateKindCommand<256>, 708>;

 public:
  explicit GPageCommand(const int32_t& id) : Level(id) {}
  GPageCommand(MPersistentObject* state, const int32_t& id) : Level(state, id) {}
};
