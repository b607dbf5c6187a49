#pragma once

#include <memory>

#include "ui/wrappers/GControlWrapper.h"
#include "ui/wrappers/GValueFeature.h"

// "Ignore Application Collation" (IgnoreCollationChoice) of More Configuration Options:
// offered only with the mopier; without it the box is disabled and the choice written
// off.
class GIgnoreCollationWrapper : public GControlWrapper {
 public:
  static constexpr int kBox = 7064;

  explicit GIgnoreCollationWrapper(std::unique_ptr<GValueFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GValueFeature& Choice() const { return static_cast<GValueFeature&>(*Feature()); }
  bool HasMopier() const;
};
