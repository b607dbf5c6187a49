#pragma once

#include "pipeline/commands/GVersionOnlyCommand.h"
#include "pipeline/GCommand.h"

// A command that is merged and applied like any other but draws nothing: the page
// filters send it where a command must travel that produces no output.
class GNullCommand : public GVersionOnlyCommand<GCommand, 712> {
  using Level = GVersionOnlyCommand<GCommand, 712>;

 public:
  explicit GNullCommand(const int32_t& id = 0) : Level(id) {}

  GNullCommand* CreateSameKind() const override;
  GNullCommand* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;
};
