#pragma once

#include <functional>
#include <string>

class MPersistentObject;

// Visits every object of a model in pre-order, with its depth and how its holder holds it:
// children through the object's iterator, and what an iterator does not reach: the key
// and value of an association, a tray's medium, every configuration of a paper-handling
// device (not only the selected one) and a peripheral's attribute set, default state and current state.
// The label is empty for a plain child. A null part is visited as null. The walk stops
// descending at a depth no model reaches, so a cycle in damaged data ends.
class ModelWalk {
 public:
  using Visitor = std::function<void(MPersistentObject* object, int depth, const std::string& label)>;

  static constexpr int kMaxDepth = 64;

  static void Visit(MPersistentObject& root, const Visitor& visitor);
};
