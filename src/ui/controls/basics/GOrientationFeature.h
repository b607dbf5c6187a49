#pragma once

#include "ui/wrappers/GValueFeature.h"

// The page orientation in degrees: 0 portrait, 90 landscape, 180 portrait rotated by 180,
// 270 landscape rotated by 180.
class GOrientationFeature : public GValueFeature {
 public:
  explicit GOrientationFeature(GUIContext* context);

  // Turning the page over the other way keeps the same binding edge: short-edge duplex
  // (1) becomes long-edge (2) and back; off and other values stay.
  void SwapDuplexEdge();
  // True when the device has the settings' paper size turned by 180 degrees.
  bool IsRotationAllowed();
};
