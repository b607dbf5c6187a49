#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

class GDriver;
class GProvider;
class MPersistentObject;

// A conversation with the device behind a port, opened by a session provider for one
// driver object: it can tell the device's model and update a configuration from the
// device's answers. It lives from the provider registry's OpenSession until its caller
// deletes it, normally within one update of the driver's configuration.
class GDeviceSession {
 public:
  GDeviceSession(GProvider* provider, GDriver* driver, const OLWString& portName);
  GDeviceSession(const GDeviceSession&) = delete;
  GDeviceSession& operator=(const GDeviceSession&) = delete;
  virtual ~GDeviceSession();

  virtual bool HasModelName() const = 0;
  virtual const OLCString& ModelName() const { return modelName_; }
  virtual const OLCString& Text() const { return text_; }
  // Updates the configuration from the device; a 16-bit result code (0 done).
  [[nodiscard]] virtual uint16_t Update(MPersistentObject* configuration, int32_t checkModel) = 0;

  GProvider* Provider() const { return provider_; }
  GDriver* Driver() const { return driver_; }
  const OLWString& PortName() const { return portName_; }

 protected:
  void SetModelName(const OLCString& name) { modelName_ = name; }
  void SetText(const OLCString& text) { text_ = text; }

 private:
  GProvider* provider_;
  GDriver* driver_;
  OLWString portName_;
  OLCString modelName_;
  OLCString text_;
};
