#pragma once
// A sample page on the framework: one control group of each kind (check box, drop-down
// list, numeric edit with spin, button opening a sub-dialog with undo), the pairs of
// wrapper and feature that drive them as the tabs do, and a rule between two of them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/windows/PropertySheetPages.h"
#include "ui/context/GConstraintRule.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/dialogs/GPropertyPage.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"
#include "ui/wrappers/GRangeFeature.h"
#include "ui/wrappers/GValueFeature.h"

namespace ui::test {

// The UI-state id of the staple group's availability, kept by the rule.
inline constexpr int32_t kStapleStateId = 0x40000100;
inline constexpr uint16_t kPageHelpContext = 300;
inline constexpr int32_t kDuplexHelp = 3001;
inline constexpr int32_t kPaperHelp = 3002;
inline constexpr int32_t kCopiesHelp = 3003;

// A value feature whose availability a rule keeps in the UI state.
class StatedValueFeature : public GValueFeature {
 public:
  StatedValueFeature(GUIContext* context, int32_t id, int32_t stateId)
      : GValueFeature(context, id), stateId_(stateId) {}
  int16_t GetState() override;

 private:
  int32_t stateId_;
};

class CheckBoxWrapper : public GControlWrapper {
 public:
  CheckBoxWrapper(std::unique_ptr<GValueFeature> feature, const GControlHelpEntry* map);
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(feature_->GetState()); }
  void EnableControl(uint16_t index, int enable) override;

  int enableCalls = 0;

 private:
  GValueFeature* feature_;
};

// A drop-down list of string-table texts with their values as item data.
class ListWrapper : public GControlWrapper {
 public:
  struct Item {
    uint16_t stringId;
    int16_t value;
  };
  ListWrapper(std::unique_ptr<GValueFeature> feature, const GControlHelpEntry* map, std::vector<Item> items);
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(feature_->GetState()); }

 private:
  GValueFeature* feature_;
  std::vector<Item> items_;
  GComboBox combo_;
};

// A numeric edit with its spin: read when the edit loses the focus and after every spin
// step, clamped to the device's range and written back.
class SpinEditWrapper : public GControlWrapper {
 public:
  SpinEditWrapper(std::unique_ptr<GRangeFeature> feature, const GControlHelpEntry* map);
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(feature_->GetState()); }

 private:
  GRangeFeature* feature_;
};

// A button that opens a modal sub-dialog with undo; the wrapper owns the dialog.
class DialogButtonWrapper : public GControlWrapper {
 public:
  DialogButtonWrapper(GUIContext* context, const GControlHelpEntry* map, std::unique_ptr<GModalDialog> dialog);
  void ShowValue(int) override {}
  void OnCommand() override;
  void UpdateState() override { SetAvailability(GFeature::kAvailable); }

  INT_PTR lastResult = 0;

 private:
  std::unique_ptr<GModalDialog> dialog_;
};

// Duplex cannot be used with labels: asks when the user makes the two meet; OK sets the
// paper back to plain. Keeps the staple group disabled while duplex is off.
class DuplexLabelsRule : public GConstraintRule {
 public:
  using GConstraintRule::GConstraintRule;
  void Reset() override { ++resets; }
  void Apply(const GChangeList& changes, int force) override;

  int resets = 0;
  int applies = 0;
};

// The sample page with its four groups, and the sub-dialog with the staple check box.
class SamplePage {
 public:
  explicit SamplePage(GUIContext* context);
  PROPSHEETPAGEW& Record() { return record_; }
  GPropertyPage& Page() { return *page_; }
  CheckBoxWrapper& Duplex() { return *duplex_; }
  DialogButtonWrapper& DetailsButton() { return *details_; }

 private:
  PROPSHEETPAGEW record_{};
  GPropertyPageLink link_;
  std::unique_ptr<GPropertyPage> page_;
  CheckBoxWrapper* duplex_;
  DialogButtonWrapper* details_;
};

}  // namespace ui::test
