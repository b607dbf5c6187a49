#pragma once

#include <cstdint>

class MPersistentObject;

// Copies the printer's installed-options configuration (DeviceConfiguration inside the
// model's Printer) into the physical settings of the document settings. Each value is
// written only when both sides hold its attribute. With automatic configuration off only
// the configuration state is copied.
class GConfigurationCopy {
 public:
  // The model's device configuration, or null.
  static MPersistentObject* FindDeviceConfiguration(MPersistentObject* model);
  // Always 0.
  static uint16_t Copy(MPersistentObject* configuration, MPersistentObject* settings);

 private:
  static void CopyPaperHandlingDevices(MPersistentObject& configuration, MPersistentObject& physical);
};
