#pragma once

#include <vector>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GFeature.h"

// The optional input accessory (OptionalPaperSources) of the Configure tab: "(None)" or
// one of the optional input accessories of the device's bin pool. Another accessory
// resets both paper sources to "printer selects", rebuilds the tray maps and drops the
// form-to-tray assignments of trays no longer installed.
class GOptionalSourcesFeature : public GFeature {
 public:
  struct Accessory {
    OLCString name;  // empty: none
    OLWString text;
  };

  explicit GOptionalSourcesFeature(GUIContext* context) : GFeature(context) {}

  OLCString CurrentName() const;
  int HasChanged() const;
  void SetName(const OLCString& name);
  std::vector<Accessory> OfferedAccessories();
};
