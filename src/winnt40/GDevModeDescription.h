#pragma once

#include <string>

#include "platform/spooler/DevMode.h"

class GNTUIDriver;
class MPersistentObject;

// The settings tree packed into a DEVMODE's private part, as readable UTF-8 text for hosts
// that show a DEVMODE: one object a line, indented by depth, with its class, its attribute
// id and catalogue name, and the value of value, range and string attributes (a string
// converted from the ANSI code page the settings keep it in).
class GDevModeDescription {
 public:
  // The tree the driver's DEVMODE handler unpacks from the record's private part; empty when
  // the private part is not this driver's or holds no settings it can read.
  [[nodiscard]] static std::string Describe(GNTUIDriver& driver, const DEVMODEW& devMode);
  // Why the driver takes no settings from the record's private part, as the handler says
  // when it merges the record; empty when it takes them or there is no private part.
  [[nodiscard]] static std::string WhyPrivatePartIsNotTaken(GNTUIDriver& driver, const DEVMODEW& devMode);

 private:
  static void DescribeObject(MPersistentObject& object, int depth, std::string& text);
};
