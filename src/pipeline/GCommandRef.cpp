#include "pipeline/GCommandRef.h"

#include <utility>

#include "pipeline/GCommand.h"

GCommandRef::GCommandRef(GCommand* command) : command_(command) { MPersistentObject::Hold(command_); }

GCommandRef::GCommandRef(const GCommandRef& other) : command_(other.command_) { MPersistentObject::Hold(command_); }

GCommandRef& GCommandRef::operator=(const GCommandRef& other) { return *this = other.command_; }

GCommandRef& GCommandRef::operator=(GCommandRef&& other) noexcept {
  if (this != &other) {
    GCommand* previous = std::exchange(command_, std::exchange(other.command_, nullptr));
    MPersistentObject::Release(previous);
  }
  return *this;
}

// The new command is held before the old one goes, so assigning a command that only the
// old one keeps alive (an error command's failed command) is safe.
GCommandRef& GCommandRef::operator=(GCommand* command) {
  if (command == command_) return *this;
  MPersistentObject::Hold(command);
  MPersistentObject::Release(std::exchange(command_, command));
  return *this;
}

GCommandRef::~GCommandRef() { MPersistentObject::Release(command_); }

GCommand* GCommandRef::ReleaseWithoutDelete() {
  GCommand* command = std::exchange(command_, nullptr);
  if (command != nullptr && command->DecrementRefs() == 0) command->ResetRefCount();
  return command;
}
