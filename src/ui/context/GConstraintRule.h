#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ol/strings/OLCString.h"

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
  // Tells the user why the change cannot be made (an OK-only box) and undoes it; true
  // then. During a forced propagation nothing is shown or undone and the answer is
  // false: the caller resolves the conflict itself.
  [[nodiscard]] bool RefuseChange(uint16_t messageId);

  // True when the check must run: forced, or one of the ids changed.
  static bool Touches(const GChangeList& changes, int force, std::initializer_list<int32_t> ids);
  static bool Contains(const GChangeList& changes, int32_t id);

 protected:
  GUIContext* Context() const { return context_; }

  // The settings value of this id, `fallback` when the settings hold none.
  int16_t Setting(const int32_t& id, int16_t fallback = 0) const;
  // The printer's (device attribute) value of this id, 0 when there is none.
  int16_t DeviceValue(const int32_t& id) const;
  // The settings string of this id, empty when there is none.
  OLCString SettingText(const int32_t& id) const;
  // Writes a settings value or string (recorded; nothing when the settings lack it).
  void SetSetting(const int32_t& id, int16_t value);
  void SetSettingText(const int32_t& id, const OLCString& text);
  // The UI-state value of this id, 0 when there is none.
  int16_t StateValue(const int32_t& id) const;
  // Writes a UI-state value; a missing one is created, unrecorded.
  void WriteState(const int32_t& id, int16_t value);
  // The paper the document is printed on: the target size while fitting to another
  // size, else the paper size.
  int16_t PrintedPaperSize() const;

 private:
  GUIContext* context_;
};
