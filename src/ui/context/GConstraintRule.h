#pragma once

#include <cstdint>
#include <vector>

class GUIContext;

// The attribute ids changed in one propagation round, newest first.
using GChangeList = std::vector<int32_t>;

// The base of the option-conflict rules. A rule sees the ids changed in each round of a
// propagation and keeps the availability states of the features it governs in the UI
// state composite; where the user must choose, it asks and either resolves the conflict
// or undoes the whole change.
class GConstraintRule {
 public:
  explicit GConstraintRule(GUIContext* context) : context_(context) {}
  // Rules are deleted by the context through this base.
  virtual ~GConstraintRule() = default;
  GConstraintRule(const GConstraintRule&) = delete;
  GConstraintRule& operator=(const GConstraintRule&) = delete;

  // Called once per propagation, before the first Apply.
  virtual void Reset() {}
  virtual void Apply(const GChangeList& changes, int force) = 0;
  virtual int Query() { return 0; }

  // Raises a UI-state value to at least `n`: a change of an existing value is recorded
  // and starts a further round; a missing value is created with `n`, unrecorded.
  virtual void RaiseStateToAtLeast(const int32_t& id, int16_t n);
  // Sets a UI-state value to 0 (recorded when it was not 0), creating it when missing.
  virtual void ClearState(const int32_t& id);
  // 1 when the administrator locked the feature of this id (LockedFeatures lists it).
  virtual int ListContains(const int16_t& id);

  // Asks the "Incompatible Options" question with the rule's message string. True for
  // OK: the caller then writes the resolving value. On Cancel the whole current change
  // is undone and false is returned. During a forced propagation (a page being shown,
  // no user action to undo) no box appears and the answer is OK.
  [[nodiscard]] bool ConfirmConflict(uint16_t messageId);

 protected:
  GUIContext* Context() const { return context_; }

 private:
  GUIContext* context_;
};
