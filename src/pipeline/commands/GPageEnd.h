#pragma once

#include "pipeline/commands/GPageCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// The end of a page.
class GPageEnd : public GVersionOnlyCommand<GPageCommand, 710> {
  using Level = GVersionOnlyCommand<GPageCommand, 710>;

 public:
  explicit GPageEnd(const int32_t& id = 0) : Level(id) {}
  GPageEnd(MPersistentObject* state, const int32_t& id) : Level(state, id) {}

  [[nodiscard]] GPageEnd* CreateSameKind() const override;
  [[nodiscard]] GPageEnd* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;
};
