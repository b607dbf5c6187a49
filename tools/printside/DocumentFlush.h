#pragma once

#include "model/core/ConcretePersistable.h"
#include "pipeline/GCommand.h"
#include "pipeline/commands/GDocumentCommand.h"
#include "pipeline/commands/GVersionOnlyCommand.h"

namespace printside {

// The flush command the print side sends ahead of the document end of a job printed on
// both sides by hand: the page filters hand on what they hold so far (the manual-duplex
// filter its first pass), and the writer marks the break, so that the printer prints the
// first pass whole and holds the second until the user has put the stack back. It holds
// no state of its own.
class DocumentFlush
    : public ConcretePersistable<DocumentFlush, GVersionOnlyCommand<GCommand, GDocumentCommand::kFlushClassId>> {
 public:
  explicit DocumentFlush(const int32_t& id = 0) : ConcretePersistable(id) {}

  uint16_t Execute(GPeripheral* peripheral) override;
};

}  // namespace printside
