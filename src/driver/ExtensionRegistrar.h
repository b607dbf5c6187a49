#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"

namespace pipeline {
class ExtensionHooks;
}

// What the driver base asks of the extension manager: registering and removing an
// add-on extension by name (the answers are the manager's 16-bit status codes), and the
// extensions' job-time hooks that the pipeline's hook filters call.
class ExtensionRegistrar {
 public:
  virtual ~ExtensionRegistrar() = default;

  [[nodiscard]] virtual uint16_t Register(const OLCString& name) = 0;
  [[nodiscard]] virtual uint16_t Remove(const OLCString& name) = 0;
  // Null when the manager gives the extensions no job-time hooks.
  virtual pipeline::ExtensionHooks* JobHooks() { return nullptr; }
};
