/*
 * Ties one check box to the feature it owns, leaving message handling to the base class.
 */
#pragma once

#include <memory>

#include "ui/controls/paper/GDiffFirstPageFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The check box 2022 "Use different paper for first page" with its text 2023.
class GDiffFirstPageWrapper : public GControlWrapper {
 public:
  static constexpr int kCheckBox = 2022;

  GDiffFirstPageWrapper(std::unique_ptr<GDiffFirstPageFeature> feature, const GControlHelpEntry* helpMap)
      : GControlWrapper(std::move(feature), helpMap) {}

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  // The cast holds because the constructor accepts no other feature type.
  GDiffFirstPageFeature& FirstPage() const { return static_cast<GDiffFirstPageFeature&>(*Feature()); }
};
