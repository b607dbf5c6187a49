#pragma once

#include <memory>

#include "ui/controls/configure/GMopierFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Mopier Enabled" box of the Configure tab. While the mopier is unavailable the box
// is unticked and the mopier written off.
class GMopierWrapper : public GControlWrapper {
 public:
  static constexpr int kBox = 7024;

  explicit GMopierWrapper(std::unique_ptr<GMopierFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GMopierFeature& Mopier() const { return static_cast<GMopierFeature&>(*Feature()); }
};
