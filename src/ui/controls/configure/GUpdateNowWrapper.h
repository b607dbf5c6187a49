#pragma once

#include <memory>

#include "ui/controls/configure/GUpdateNowFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Update Now" button of the Configure tab: asks the printer and, when that fails,
// says so in a message box over the page; nothing changes then.
class GUpdateNowWrapper : public GControlWrapper {
 public:
  static constexpr int kButton = 7052;
  static constexpr uint16_t kCaption = 11909;
  static constexpr uint16_t kFailedText = 11058;
  static constexpr uint16_t kWrongModelText = 11059;

  explicit GUpdateNowWrapper(std::unique_ptr<GUpdateNowFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override;

 private:
  GUpdateNowFeature& UpdateNow() const { return static_cast<GUpdateNowFeature&>(*Feature()); }
  void ReportFailure(int16_t status) const;
};
