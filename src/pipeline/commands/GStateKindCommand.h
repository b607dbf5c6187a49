#pragma once

#include <cstdint>

#include "model/attributes/GState.h"
#include "pipeline/GCommand.h"

// A command family whose state must be a GState, marked with the family's state id (the
// job state of document commands, the page state of page commands), so that a peripheral
// finds its own state of that id to merge it into. A state of another kind is deleted on
// the spot (unless someone still holds it) and the command keeps the state it had.
template <int32_t StateId>
class GStateKindCommand : public GCommand {
 public:
  static constexpr int32_t kStateId = StateId;

  explicit GStateKindCommand(const int32_t& id) : GCommand(new GState(kStateId), id) {}
  // Without a state (or with one of another kind) the command gets a new empty one.
  GStateKindCommand(MPersistentObject* state, const int32_t& id) : GCommand(new GState(kStateId), id) {
    if (state != nullptr) SetState(state);
  }
  GStateKindCommand(const GStateKindCommand& other) = default;

  void SetState(MPersistentObject* state) override {
    if (!IsOfKind(state)) {
      if (state != nullptr && state->RefCount() < 0) delete state;
      return;
    }
    state->SetId(kStateId);
    GCommand::SetState(state);
  }
  void SetStateRef(const MCountedRef& state) override {
    if (IsOfKind(state.Get())) SetState(state.Get());
  }

 protected:
  bool AcceptsStoredState(const MPersistentObject* state) const override {
    return state == nullptr || IsOfKind(state);
  }

 private:
  static bool IsOfKind(const MPersistentObject* state) {
    return state != nullptr && state->IsDerivedFrom(GState::kClassId);
  }
};
