#pragma once

#include <string>

class MPersistentObject;

// Prints a stored object as an indented tree, one object a line: its class name, its
// attribute id with the catalogue name, and the values of the classes a description
// names. Children follow two spaces further in; a peripheral shows its attribute set and
// default state, a paper-handling device every configuration, a tray its medium.
class ModelDumper {
 public:
  [[nodiscard]] static std::string Dump(MPersistentObject& root);
};
