#pragma once

#include "pipeline/commands/GDocumentCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// The end of a job's document.
class GDocumentEnd : public GVersionOnlyCommand<GDocumentCommand, 706> {
  using Level = GVersionOnlyCommand<GDocumentCommand, 706>;

 public:
  explicit GDocumentEnd(const int32_t& id = 0) : Level(id) {}

  [[nodiscard]] GDocumentEnd* CreateSameKind() const override;
  [[nodiscard]] GDocumentEnd* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;
};
