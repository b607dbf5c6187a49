#pragma once

#include <memory>

#include "ui/controls/color/GCheckBoxWrapper.h"

// A device switch of More Configuration Options as a check box (large-paper scaling,
// alternative letterhead mode, types in the application source list): a click writes 1
// or 0, and when the feature stored something else the box shows what it stored.
class GConfigCheckBoxWrapper : public GCheckBoxWrapper {
 public:
  GConfigCheckBoxWrapper(std::unique_ptr<GValueFeature> feature, const GControlHelpEntry* helpMap);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand() override;
};
