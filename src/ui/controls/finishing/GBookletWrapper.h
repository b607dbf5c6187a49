#pragma once

#include <memory>

#include "ui/controls/finishing/GBookletFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Booklet Printing" list. Its choices follow the paper size, so it is filled again
// whenever it shows the value.
class GBookletWrapper : public GControlWrapper {
 public:
  static constexpr int kLabel = 3024;
  static constexpr int kList = 3025;

  explicit GBookletWrapper(std::unique_ptr<GBookletFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GBookletFeature& Booklet() const { return static_cast<GBookletFeature&>(*Feature()); }
  void Fill();

  GComboBox list_;
};
