#pragma once

#include <memory>

#include "ui/controls/configure/GStorageOptionsFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Printer Hard Disk" and "Job Storage Enabled" boxes of More Configuration Options.
// Job storage is hidden where the printer does not offer it and can be ticked only with
// a hard disk and at least 64 MB.
class GStorageOptionsWrapper : public GControlWrapper {
 public:
  static constexpr int kHardDisk = 7046;
  static constexpr int kJobStorage = 7061;

  explicit GStorageOptionsWrapper(std::unique_ptr<GStorageOptionsFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override { SetAvailability(Storage().GetState()); }

 private:
  GStorageOptionsFeature& Storage() const { return static_cast<GStorageOptionsFeature&>(*Feature()); }
  bool IsTicked(int box) const;
  void OnHardDiskClicked();
  void OnJobStorageClicked();
};
