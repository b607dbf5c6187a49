/*
 * Binds the grayscale setting to the general check box wrapper with the values 1 and 0.
 */
#include "ui/controls/color/GGrayscaleWrapper.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GGrayscaleWrapper::kCheckBox, 1211}, {0, 0}};

}  // namespace

GGrayscaleWrapper::GGrayscaleWrapper(std::unique_ptr<GGrayscaleFeature> feature)
    : GCheckBoxWrapper(std::move(feature), kHelpMap, 1, 0) {}
