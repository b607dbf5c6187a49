#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/controls/custompaper/GCustomPaperFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The name of the working size (combo 2050 with the stored sizes) and the button 2051
// that saves, renames or deletes it; Close (8) in Delete mode makes the size shown the
// paper size. Modes: Save while a new name is typed, Delete while a stored size is shown,
// Rename while a stored size's name is being edited.
class GCustomPaperNameWrapper : public GControlWrapper {
 public:
  static constexpr int kNameCombo = 2050;
  static constexpr int kActionButton = 2051;
  static constexpr int kClose = 8;
  // The modes are the string ids of the button's caption.
  static constexpr uint16_t kSave = 11026;
  static constexpr uint16_t kRename = 11027;
  static constexpr uint16_t kDelete = 11028;

  GCustomPaperNameWrapper(std::unique_ptr<GCustomPaperFeature> feature, const GControlHelpEntry* helpMap);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override {}

  virtual void ShowMode(uint16_t mode);
  virtual void SetUntitled();
  virtual void FillList();
  virtual void SaveNew();
  virtual void DeleteSelected();
  virtual void RenameWorking();
  virtual void SetMode(uint16_t mode);
  // No standard form has the working name.
  virtual bool IsNameUnique();

  uint16_t Mode() const { return mode_; }

  // 1 while the form's name differs from the working name (ignoring case).
  static int32_t MediaNameCallback(const OLWString& name, void* wrapper);

 private:
  // A message box that refuses a typed name: its text's string id and its icon.
  struct NameProblem {
    uint16_t message;
    UINT icon;
  };

  GCustomPaperFeature& Custom() const { return static_cast<GCustomPaperFeature&>(*Feature()); }
  // Why the name typed cannot be saved as a form's name; nothing when it can.
  std::optional<NameProblem> ProblemOfTypedName();
  // The combo's text (after SetUntitled when it cannot be read).
  OLCString TypedName();
  void Problem(uint16_t message, UINT type);
  void FocusName() const;
  int OnCombo(WORD code);
  int OnAction();

  uint16_t mode_ = kSave;
  OLCString nameBeforeRename_;
  GComboBox combo_;
};
