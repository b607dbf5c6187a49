#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GValueFeature.h"

// The job storage mode (JobRetentionModeChoice) with the PIN, the user and job names
// and the unique-name counter the printer files a stored job under.
class GJobNameFeature : public GValueFeature {
 public:
  explicit GJobNameFeature(GUIContext* context);

  // The mode, the PIN, the unique name or the job name changed in the current change.
  int HasChanged() override;

  int16_t Number(int32_t id) const { return GetSettingValue(id); }
  void SetNumber(int32_t id, int16_t value);
  OLCString Text(int32_t id) const;
  void SetText(int32_t id, const OLCString& text);
  OLWString Pin() const;
  void SetPin(const OLWString& pin);

  // The running number of unique names from the user's registry ("1" when none), kept
  // in JobStorageUniqueName.
  OLCString UniqueName();
  // The printer panel's character table, when the device or the settings have one.
  std::optional<std::vector<uint8_t>> NamesTable() const;
};
