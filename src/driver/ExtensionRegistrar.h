#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"

// What the driver base asks of the extension manager: registering and removing an
// add-on extension by name. The answers are the manager's 16-bit status codes.
class ExtensionRegistrar {
 public:
  virtual ~ExtensionRegistrar() = default;

  [[nodiscard]] virtual uint16_t Register(const OLCString& name) = 0;
  [[nodiscard]] virtual uint16_t Remove(const OLCString& name) = 0;
};
