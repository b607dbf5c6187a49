#pragma once

#include "pipeline/GCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// Abandons the job: every peripheral returns to idle.
class GJobAbort : public GVersionOnlyCommand<GCommand, 713> {
  using Level = GVersionOnlyCommand<GCommand, 713>;

 public:
  explicit GJobAbort(const int32_t& id = 0) : Level(id) {}

  [[nodiscard]] GJobAbort* CreateSameKind() const override;
  [[nodiscard]] GJobAbort* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;
};
