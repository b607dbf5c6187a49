#pragma once

#include <cstdint>
#include <vector>

#include "ol/strings/OLWString.h"
#include "ui/wrappers/GValueFeature.h"

// The base printer (Bundles) of the Configure tab: one of the model variants the device's
// bundle list offers. Choosing one writes its preset installed options into the settings
// and rebuilds the tray and bin maps from them.
class GBasePrinterFeature : public GValueFeature {
 public:
  struct Item {
    OLWString name;
    int32_t data;
  };

  explicit GBasePrinterFeature(GUIContext* context);

  int SetValue(int16_t value) override;

  // The base printers that have a name in the resource module, in list order; their data
  // counts from 8000 and stays at 8003 from the fourth on.
  std::vector<Item> ListBasePrinters();

 private:
  void ApplyPreset(int16_t value);
};
