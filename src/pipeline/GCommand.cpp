/*
 * Implements a persistent command whose own stored part is a version word followed by a reference
 * to a state object. Restoring reads them in the order they were saved and replaces the held state
 * last, once it has been read and accepted, so a failed restore keeps the old state.
 */
#include "pipeline/GCommand.h"

#include "model/core/FieldPersistence.h"
#include "model/core/GCountedPtr.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"

GCommand::GCommand(const int32_t& id) : PersistablePart(id) {}

GCommand::GCommand(MPersistentObject* state, const int32_t& id) : PersistablePart(id), state_(state) {}

GCommand::GCommand(const GCommand& other) : PersistablePart(other), state_(other.state_) {}

GCommand& GCommand::operator=(const GCommand& other) {
  MPersistentObject::operator=(other);
  state_ = other.state_;
  return *this;
}

// The sum has to match what is saved: the base part, one word for the version and the state
// reference. A field added to SaveOwnPart must be added here too.
uint32_t GCommand::StoredSize() const {
  OLSaveTableScope table;
  return MPersistentObject::StoredSize() + model::kWordBytes + model::ReferenceSize(GetState());
}

template <class Medium>
void GCommand::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, GetState());
}

template <class Medium>
void GCommand::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) RestoreState(medium);
}

template <class Medium>
void GCommand::RestoreState(Medium& medium) {
  MPersistentObject* state = nullptr;
  if (!model::RestoreChild(medium, state)) return;
  if (!AcceptsStoredState(state)) {
    // Held and let go after the restore failed, so that a refused state nothing else
    // holds is freed.
    GCountedPtr refused(state);
    return OLRestoreReject(medium);
  }
  state_.Reset(state);
}

bool GCommand::AcceptsStoredState(const MPersistentObject*) const { return true; }

bool GCommand::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* command = dynamic_cast<const GCommand*>(other);
  if (command == nullptr || !MPersistentObject::IsEquivalentTo(command)) return false;
  const MPersistentObject* mine = GetState();
  const MPersistentObject* theirs = command->GetState();
  // The same state, or none on both sides, is equivalent; a state on one side only is not.
  return mine == theirs || (mine != nullptr && theirs != nullptr && mine->IsEquivalentTo(theirs));
}

int32_t GCommand::IsCommand() const { return 1; }

void GCommand::SetState(MPersistentObject* state) { state_.Reset(state); }

void GCommand::SetStateRef(const MCountedRef& state) { state_.Reset(state.Get()); }

MPersistentObject* GCommand::TakeState() {
  // The local holds the state while state_ lets go; without it, dropping the last hold would free
  // the object before it is handed out.
  GCountedPtr taken(state_.Get());
  state_.Reset();
  return taken.Exchange(nullptr);
}

MCountedRef GCommand::GetStateRef() const { return state_; }

void GCommand::MakeOwnedCopy() {}

// Instantiated here because the save and restore templates it needs are defined in this source
// file.
template class PersistablePart<GCommand, MPersistentObject>;
