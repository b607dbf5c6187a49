#pragma once

#include <memory>

#include "ui/controls/quality/GValueCheckBoxWrapper.h"

// "Send TrueType as Bitmaps" of Print Quality Details, over the feature the dialog gives.
class GTrueTypeBitmapWrapper : public GValueCheckBoxWrapper {
 public:
  static constexpr int kCheckBox = 3021;
  static constexpr int32_t kHelpId = 313;

  explicit GTrueTypeBitmapWrapper(std::unique_ptr<GValueFeature> feature)
      : GValueCheckBoxWrapper(std::move(feature), kCheckBox, kHelpId) {}
};
