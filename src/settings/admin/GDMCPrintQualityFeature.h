#pragma once

#include "settings/admin/GDMCTableFeature.h"

// The print quality. Settings that hold a print-quality choice take the word as that
// choice. Settings without it are shaped by the device's quality presets: "Best" and
// "Normal" copy the best or the normal preset's values into the settings (the
// administrator's own text-as-black and TrueType words then go above them), and the
// export names the preset the settings still equal.
class GDMCPrintQualityFeature final : public GDMCTableFeature {
 public:
  GDMCPrintQualityFeature(GDMCLibrary& library, GDriver* driver);

  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  int32_t Export(MPersistentObject* tree) override;

  // True when every value the preset holds equals its setting in the tree (also when the
  // preset or the settings' composites are missing: nothing differs then).
  bool IsPresetMatched(MPersistentObject* tree, int32_t presetId) const;

 private:
  // Copies the preset the word names into the settings; 1 once "Best" or "Normal" was read.
  int32_t ImportPreset(MPersistentObject* tree, MPersistentObject* changes);
  // The text-as-black and TrueType features; 1 when either changed something.
  int32_t ImportDependentFeatures(MPersistentObject* tree, MPersistentObject* changes);
  // Writes the word of the preset the settings equal.
  int32_t ExportPreset(MPersistentObject* tree);
};
