#pragma once

#include <cstdint>

#include "ui/wrappers/GFeature.h"

// Update Now of the Configure tab: asks the printer for its installed options through the
// UI context and, when that worked, refreshes the configuration snapshot of the settings'
// bundle choices that stands for "configured from the printer" and makes it the base
// printer.
class GUpdateNowFeature : public GFeature {
 public:
  // The bundle choice (and its name's string id) of the printer's own configuration.
  static constexpr int16_t kPrinterConfigurationChoice = 14113;
  // Result of a device update the printer did not recognise as this model.
  static constexpr int16_t kUnknownModel = 8;

  explicit GUpdateNowFeature(GUIContext* context) : GFeature(context) {}

  // The update's status: 0 when the printer answered.
  int16_t Update();
  // 1 when Update Now may be pressed: the model offers it, or the configuration follows
  // the printer.
  bool IsAvailable();

 private:
  bool RefreshSnapshot();
};
