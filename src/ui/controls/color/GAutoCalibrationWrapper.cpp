/*
 * Supplies only the help map; showing, storing and availability come from GCheckBoxWrapper, which
 * finds the box at entry 0.
 */
#include "ui/controls/color/GAutoCalibrationWrapper.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GAutoCalibrationWrapper::kCheckBox, 1213}, {0, 0}};

}  // namespace

GAutoCalibrationWrapper::GAutoCalibrationWrapper(std::unique_ptr<GValueFeature> feature, int16_t checkedValue,
                                                 int16_t uncheckedValue)
    : GCheckBoxWrapper(std::move(feature), kHelpMap, checkedValue, uncheckedValue) {}
