#pragma once

#include <cstdint>
#include <vector>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GFeature.h"

class GPaperHandlingDevice;

// The optional output accessory (AccessoryOutputBins) of the Configure tab and its
// operation mode (DeviceInstalled: the accessory's configuration number). Another
// accessory resets the output bin to the top bin and stapling to off and empties the
// output-bin list; every choice rebuilds the tray and bin maps.
class GOptionalDestinationsFeature : public GFeature {
 public:
  struct Accessory {
    OLCString name;  // empty: none
    OLWString text;
  };
  struct Mode {
    int16_t number;
    OLWString text;
  };

  explicit GOptionalDestinationsFeature(GUIContext* context) : GFeature(context) {}

  OLCString CurrentName() const;
  int16_t CurrentMode() const;
  int16_t AutoConfigState() const;
  // 1 when the accessory or its mode changed in the current change.
  int HasChanged() const;
  void SetAccessoryName(const OLCString& name);
  // Only a configuration the current accessory has.
  void SetMode(int16_t mode);

  std::vector<Accessory> OfferedAccessories();
  // The configuration numbers of the current accessory in table order ({0} without one).
  std::vector<int16_t> ConfigurationNumbers();
  uint32_t ConfigurationCount();
  bool HasConfiguration(int16_t number);
  // The configurations of the current accessory that have a mode text.
  std::vector<Mode> OfferedModes();

 private:
  GPaperHandlingDevice* CurrentAccessory() const;
  void EmptyOutputBinList();
};
