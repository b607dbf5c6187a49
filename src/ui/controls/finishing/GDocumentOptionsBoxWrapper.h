#pragma once

#include <memory>

#include "ui/controls/finishing/GDocumentOptionsBoxFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Document Options" frame, moved to begin where its first shown group begins. A
// frame left with no height is hidden.
class GDocumentOptionsBoxWrapper : public GControlWrapper {
 public:
  static constexpr int kDocumentOptions = 3010;
  static constexpr int kPrintQuality = 3030;

  explicit GDocumentOptionsBoxWrapper(std::unique_ptr<GDocumentOptionsBoxFeature> feature);

  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override;
};
