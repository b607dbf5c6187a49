/*
 * Declares a document command that adds no fields of its own, only a class identity and its own
 * way of executing.
 */
#pragma once

#include "model/core/ConcretePersistable.h"
#include "pipeline/commands/GDocumentCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

// The end of a job's document.
class GDocumentEnd : public ConcretePersistable<GDocumentEnd, GVersionOnlyCommand<GDocumentCommand, 706>> {
 public:
  explicit GDocumentEnd(const int32_t& id = 0) : ConcretePersistable(id) {}

  uint16_t Execute(GPeripheral* peripheral) override;
};
