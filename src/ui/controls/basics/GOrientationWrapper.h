#pragma once

#include <memory>

#include "ui/controls/basics/GOrientationFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// Portrait, Landscape and "Rotate by 180 degrees". On a paper the device cannot turn, a
// portrait page cannot be rotated. Changing between portrait and landscape drops the
// rotation and keeps the duplex binding edge where it was on the sheet.
class GOrientationWrapper : public GControlWrapper {
 public:
  static constexpr int kPortrait = 1031;
  static constexpr int kLandscape = 1032;
  static constexpr int kRotate = 1033;

  explicit GOrientationWrapper(std::unique_ptr<GOrientationFeature> feature);

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GOrientationFeature& Orientation() const { return static_cast<GOrientationFeature&>(*Feature()); }
  bool IsChecked(int id) const;
  void Show(bool landscape, bool rotated);
};
