#pragma once

#include "ui/context/GSheetActions.h"

class GUIContext;
struct GUIData;

// Update Now of the Configure tab: shows the status program, asks the printer for its
// installed options (through the mini-installer when the model wants one), copies the
// refreshed configuration into the sheet's settings and marks the sheet for a refresh.
class GDeviceConfigUpdater : public GConfigUpdater {
 public:
  // The status program this module starts beside itself.
  static constexpr const char16_t* kStatusProgram = u"VEZEdaRu.exe";

  GDeviceConfigUpdater(GUIData& data, GUIContext& context) : data_(data), context_(context) {}

  // The status of the device update (0 when none ran).
  int16_t LaunchConfigUpdate() override;

 private:
  void StartStatusProgram() const;
  uint16_t UpdateThroughMiniInstaller() const;

  GUIData& data_;
  GUIContext& context_;
};
