#pragma once

#include "settings/extensions/GExtensionSet.h"

class GCommand;
class GDriver;
class GPeripheral;
class MPersistentObject;

// What the extension manager hands extensions as their context and what the value
// getters read: the driver, its default settings, the command being printed (at job
// time), the printer's page-description writer and the registered extensions. Nothing
// here is owned.
struct GExtensionContext {
  GDriver* driver = nullptr;
  MPersistentObject* settings = nullptr;
  GCommand* command = nullptr;
  GPeripheral* writer = nullptr;
  GExtensionSet extensions;
};
