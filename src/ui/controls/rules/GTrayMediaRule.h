#pragma once

#include <functional>

#include "ui/context/GConstraintRule.h"

// The paper sources against what they can feed (Paper tab): a source the printer no
// longer offers becomes Printer Select; a tray that cannot take the chosen paper type
// or size is refused (when the user just chose it) or moved to Tray 1 with the user's
// consent. Sources are the first page's, the other pages' and the back cover's.
class GTrayMediaRule : public GConstraintRule {
 public:
  explicit GTrayMediaRule(GUIContext* context) : GConstraintRule(context) {}
  // Clears the states of the three source controls.
  void Reset() override;
  void Apply(const GChangeList& changes, int force) override;

  static bool TypeConflicts(int16_t source, const OLCString& type);
  // The first tray and the manual feed take only some sizes (a custom size that matches
  // a standard one counts as that one); the envelope feeders take only envelope sizes.
  bool SizeConflicts(int16_t source, int16_t size) const;

 private:
  using Conflicts = std::function<bool(int16_t source)>;

  void KeepOfferedSource(const GChangeList& changes, int force);
  void CheckType(const GChangeList& changes);
  void CheckSize(const GChangeList& changes, int force);
  // Moves the first page's source to Tray 1 when it conflicts, and with it the others
  // that conflict (only with a different first page when `othersNeedDifferentFirst`);
  // otherwise only the first of the other sources that conflicts.
  void MoveToTray1(const Conflicts& conflicts, bool othersNeedDifferentFirst);
};
