#pragma once

#include <cstdint>

#include "ui/wrappers/GFeature.h"

class MPersistentObject;

// The print-quality presets: the device's best (0) and normal (1) presets and the user's
// custom preset (2), each a composite of preset attributes standing for the settings
// Print Quality Details edits. Applies a preset to the settings, saves the settings as
// the custom preset, and tells which preset the settings match.
class GPrintQualityModeFeature : public GFeature {
 public:
  static constexpr int16_t kBest = 0;
  static constexpr int16_t kNormal = 1;
  static constexpr int16_t kCustom = 2;
  static constexpr int32_t kCustomLockId = 0x40000037;

  explicit GPrintQualityModeFeature(GUIContext* context);

  // Mode 0 and 1 read the device's presets, any other the custom preset of the settings.
  void ApplyPreset(int16_t mode);
  void SaveCustomPreset();
  // 0 when the settings match the best preset, 1 the normal one, else 2.
  int16_t GetMode();
  int HasChanged();
  int16_t CustomLocked() const;
  // True when the settings hold QualityPresetChoice (resolution levels in use).
  bool HasLevels() const { return levels_; }

 private:
  MPersistentObject* Preset(int16_t mode) const;
  bool Matches(MPersistentObject& preset) const;

  bool levels_;
};
