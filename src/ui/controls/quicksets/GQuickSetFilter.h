#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"

class GUIContext;
class MPersistentObject;

// Whether a quick set suits the printer as the sheet's settings configure it: a set is
// left out of the list when it would turn on what the printer cannot do (duplex without
// a duplex unit, job storage without a disk, stapling without the stapler), when it
// differs from the administrator's set in a locked feature, or when it does not fit the
// form-to-tray assignments, the custom size limits or the scanner's output bin.
class GQuickSetFilter {
 public:
  // The output accessory whose stapler takes stapling choice 7 (and only that one).
  static constexpr const char* kSaddleStapler = "Z410-SS750";

  explicit GQuickSetFilter(GUIContext& context) : context_(context) {}

  bool IsUsable(MPersistentObject& set);

  bool BreaksLockedFeature(MPersistentObject& set);
  bool NeedsMissingDuplex(MPersistentObject& set);
  bool NeedsMissingJobStorage(MPersistentObject& set);
  bool MissesFormAssignments(MPersistentObject& set);
  bool NeedsScaling(MPersistentObject& set);
  bool NeedsMissingOutputBin(MPersistentObject& set);
  bool NeedsMissingStapler(MPersistentObject& set);

 private:
  int16_t Setting(int32_t id);
  OLCString SettingText(int32_t id);
  // The paper the set prints on: its fit-to size when it fits to another size.
  static int16_t PrintedSize(MPersistentObject& set);
  bool IsDuplexableSize(int16_t code);

  GUIContext& context_;
};
