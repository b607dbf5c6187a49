#pragma once

#include "pipeline/GCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// A command that is merged and applied like any other but draws nothing: the page
// filters send it where a command must travel that produces no output.
class GNullCommand : public GVersionOnlyCommand<GCommand, 712> {
  using Level = GVersionOnlyCommand<GCommand, 712>;

 public:
  explicit GNullCommand(const int32_t& id = 0) : Level(id) {}
  GNullCommand(MPersistentObject* state, const int32_t& id) : Level(state, id) {}

  [[nodiscard]] GNullCommand* CreateSameKind() const override;
  [[nodiscard]] GNullCommand* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;
};
