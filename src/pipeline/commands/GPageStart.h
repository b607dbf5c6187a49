#pragma once

#include "pipeline/commands/GPageCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// The start of a page; its state carries the page settings.
class GPageStart : public GVersionOnlyCommand<GPageCommand, 709> {
  using Level = GVersionOnlyCommand<GPageCommand, 709>;

 public:
  explicit GPageStart(const int32_t& id = 0) : Level(id) {}
  GPageStart(MPersistentObject* state, const int32_t& id) : Level(state, id) {}

  [[nodiscard]] GPageStart* CreateSameKind() const override;
  [[nodiscard]] GPageStart* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;
};
