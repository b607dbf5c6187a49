/*
 * Takes the state on construction and sets it on the receiver on destruction, unless there was
 * none.
 */
#include "pipeline/filters/geometry/CommandStateEdit.h"

#include "pipeline/GCommand.h"

CommandStateEdit::CommandStateEdit(GCommand& command) : receiver_(&command), state_(command.TakeState()) {}

CommandStateEdit::~CommandStateEdit() {
  if (!state_.IsEmpty()) receiver_->SetState(state_.Target());
}
