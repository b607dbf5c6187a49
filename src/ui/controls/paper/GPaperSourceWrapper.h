#pragma once

#include <memory>

#include "ui/controls/paper/GPaperSourceFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The paper source list 2020: automatic selection, the installed input trays, and the
// paper types as sources when the settings ask for them (PaperTabItem922).
class GPaperSourceWrapper : public GControlWrapper {
 public:
  static constexpr int kSourceList = 2020;
  static constexpr uint16_t kNoticeDialog = 11535;

  GPaperSourceWrapper(std::unique_ptr<GPaperSourceFeature> feature, const GControlHelpEntry* helpMap)
      : GControlWrapper(std::move(feature), helpMap) {}

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GPaperSourceFeature& Source() const { return static_cast<GPaperSourceFeature&>(*Feature()); }
  void Fill();

  GComboBox combo_;
};
