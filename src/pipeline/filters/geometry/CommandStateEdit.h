#pragma once

#include "model/core/GCountedPtr.h"

class GCommand;
class MPersistentObject;

// Takes a command's state for the length of an edit and gives it back at the end, to
// the same command or to the one named by GiveTo. Taking hands over the state itself when
// the command was its only holder, else a copy, so an edit never reaches a state that
// other commands share.
class CommandStateEdit {
 public:
  explicit CommandStateEdit(GCommand& command);
  ~CommandStateEdit();
  CommandStateEdit(const CommandStateEdit&) = delete;
  CommandStateEdit& operator=(const CommandStateEdit&) = delete;

  // Null when the command had no state.
  MPersistentObject* State() const { return state_.Target(); }
  // The state goes to this command at the end of the edit instead.
  void GiveTo(GCommand& command) { receiver_ = &command; }

 private:
  GCommand* receiver_;
  GCountedPtr state_;
};
