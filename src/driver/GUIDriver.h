#pragma once

#include <cstdint>

#include "driver/GDriver.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

// The user-interface driver layer: the primary base of the per-printer UI driver object,
// over the shared driver base. It answers the two text questions the rest of the system may
// ask of any UI driver (empty here; the UI driver object overrides both), and says that the
// object is a UI driver and not a job driver.
//
// The driver base is a virtual base: the most-derived class constructs it, so this layer's
// constructor builds nothing of it.
class GUIDriver : public virtual GDriver {
 public:
  GUIDriver();
  ~GUIDriver() override;

  // The printer's location; empty here.
  virtual OLWString GetLocation();
  // The name of the job being printed; empty here.
  virtual OLWString GetJobName();

  GDriver* AsJobDriver() override { return nullptr; }
  GDriver* AsUIDriver() override { return this; }
  // Nothing of the object is dropped when the driver server caches it.
  void PrepareForReuse() override {}

  // 1 when the printer's page-description writer accepts the data passed through
  // unchanged; 0 when it does not or the model has no such writer.
  int32_t DeviceAcceptsPassThrough(const OLCString& data) const;
};
