#pragma once

#include <functional>

#include "ui/context/GConstraintRule.h"

// The paper sources against what they can feed (Paper tab): a source the printer no
// longer offers becomes Printer Select; a tray that cannot take the chosen paper type
// or size is refused (when the user just chose it) or, with the user's consent, moved to
// the first offered tray that takes the paper (Printer Select when none does). What a
// tray takes is the model's: its permitted sizes and refused types per tray. Sources are
// the first page's, the other pages' and the back cover's.
class GTrayMediaRule : public GConstraintRule {
 public:
  explicit GTrayMediaRule(GUIContext* context) : GConstraintRule(context) {}
  // Clears the states of the three source controls.
  void Reset() override;
  void Apply(const GChangeList& changes, int force) override;

  bool TypeConflicts(int16_t source, const OLCString& type) const;
  // A custom size that matches a standard one by name counts as that one.
  bool SizeConflicts(int16_t source, int16_t size) const;

 private:
  using Conflicts = std::function<bool(int16_t source)>;

  void KeepOfferedSource(const GChangeList& changes, int force);
  void CheckType(const GChangeList& changes);
  void CheckSize(const GChangeList& changes, int force);
  // The first offered tray, in the source list's order, that neither conflicts nor
  // refuses the first page's type and printed size; Printer Select when none.
  int16_t FirstTrayWithout(const Conflicts& conflicts) const;
  // Moves the first page's source to that tray when it conflicts, and with it the others
  // that conflict (only with a different first page when `othersNeedDifferentFirst`);
  // otherwise only the first of the other sources that conflicts.
  void MoveToTakingTray(const Conflicts& conflicts, bool othersNeedDifferentFirst);
};
