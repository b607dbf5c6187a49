/*
 * Hands the work-space feature to the text-and-spin base class with a help table in which both
 * controls share one topic.
 */
#include "ui/controls/configure/GDriverWorkSpaceWrapper.h"

namespace {

constexpr GControlHelpEntry kWorkSpaceHelp[] = {
    {GDriverWorkSpaceWrapper::kEdit, 608}, {GDriverWorkSpaceWrapper::kSpin, 608}, {0, 0}};

}  // namespace

GDriverWorkSpaceWrapper::GDriverWorkSpaceWrapper(std::unique_ptr<GDriverWorkSpaceFeature> feature)
    : GTextSpinWrapper(std::move(feature), kWorkSpaceHelp) {}
