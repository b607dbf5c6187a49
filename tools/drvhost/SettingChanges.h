#pragma once

#include "Report.h"

// The settings that differ between two settings trees of a DEVMODE's private part, each tree
// as DevModeFields::Settings gives it (one object a line, two spaces deeper a level:
// "<class> <id>[ <name>][: <value>]"). A setting is named by the path of names from the
// tree's root, joined by "/": an object's catalogue name, or its class and id where the
// catalogue names none, with "#N" after the Nth of siblings of one name. Each change reads
// "<before> -> <after>": the value as the tree shows it, the class of an object that shows
// none, "(none)" for a setting only the other tree holds.
class SettingChanges {
 public:
  // Named in the order of the tree after, then those only the tree before held.
  static Report::Value Between(const Report::Value& before, const Report::Value& after);
};
