#pragma once

#include <vector>

#include "ol/strings/OLCString.h"
#include "ui/wrappers/GFeature.h"

class MPersistentObject;

// The watermark chosen for the document (SelectedWatermarkName) among the pool's.
class GWatermarkSelectFeature : public GFeature {
 public:
  explicit GWatermarkSelectFeature(GUIContext* context) : GFeature(context) {}

  // The chosen name; true when the pool has a record of it. A name the pool lacks is
  // cleared to none on the way.
  bool GetSelectedName(OLCString& name);
  // The names of the pool's records that have one, sorted ignoring case.
  std::vector<OLCString> SortedNames() const;
  // The choice of the Effects list: " (none)" chooses no watermark on no page.
  void Choose(const OLCString& text);
  bool PoolChanged() const;
  bool SelectionChanged() const;
};
