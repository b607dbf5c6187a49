#pragma once

#include <memory>

#include "ui/controls/quicksets/GQuickSetFeature.h"
#include "ui/controls/quicksets/GQuickSetWrapperState.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Print Task Quick Sets" group of every document tab: a sorted combo with an edit
// field listing the usable sets, Save and Delete. The combo's state is shared by the
// tabs: the default set, a named set, settings changed since (the placeholder text), a
// chosen set being renamed, a new name being typed.
class GQuickSetWrapper : public GControlWrapper {
 public:
  static constexpr int kGroup = 1010;
  static constexpr int kCombo = 1011;
  static constexpr int kSave = 1012;
  static constexpr int kDelete = 1014;
  // Item data of the combo's entries.
  static constexpr int32_t kSharedEntry = 1;
  static constexpr int32_t kUserEntry = 2;

  explicit GQuickSetWrapper(std::unique_ptr<GQuickSetFeature> feature);
  ~GQuickSetWrapper() override;

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override;

  virtual int SaveAsNew();
  virtual void DeleteSelected();
  virtual int RenameSelected();
  virtual void FillList();
  virtual void SetSaveButtonLabel(UINT stringId);
  virtual void EnterDefault();
  virtual void EnterSelected();
  virtual void EnterRenaming();
  virtual void EnterTypingNew();
  virtual void EnterModified();

  int16_t State() const { return state_->state; }

 private:
  GQuickSetFeature& QuickSets() const { return static_cast<GQuickSetFeature&>(*Feature()); }
  void SetState(int16_t state);
  void RebuildDefaultSet();
  void RefreshDefaultBins();
  void ReleaseSaveDefault();
  void FocusCombo();
  // The typed name without trailing blanks, or the name the user gives when asked
  // (false on Cancel); a blank name or the placeholder asks. A typed name the ANSI code
  // page cannot hold is told and refused (false).
  bool TakeTypedName(OLCString& name);
  void TellNameNotKept();
  // Whether another set has the name may be replaced: the default set never, any other
  // when the user agrees.
  bool MayReplace(const OLCString& name);
  bool ChosenSetIsShared();
  bool IsStackerStaplerInstalled();
  bool IsStackerStaplerSet(const OLCString& name);
  void TurnManualColourIntoDefaults(bool& changed);
  int Ask(UINT textId, UINT captionId, UINT type);

  std::shared_ptr<GQuickSetWrapperState> state_;
  GComboBox combo_;
  UINT saveLabelId_ = 0;
};
