#pragma once

#include <memory>

#include "ui/controls/finishing/GDocumentOptionsBoxFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Document Options" frame and the Print Quality frame below it, laid out around the
// rows the page shows (DocumentOptionsLayout). The page adds it after its other groups,
// so that it sees which rows they have shown or hidden.
class GDocumentOptionsBoxWrapper : public GControlWrapper {
 public:
  static constexpr int kDocumentOptions = 3010;
  static constexpr int kPrintQuality = 3030;

  explicit GDocumentOptionsBoxWrapper(std::unique_ptr<GDocumentOptionsBoxFeature> feature);

  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override;
};
