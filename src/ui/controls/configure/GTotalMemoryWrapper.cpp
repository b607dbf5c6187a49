/*
 * Supplies the control and help ids of the memory edit and spin; the base template does the work.
 */
#include "ui/controls/configure/GTotalMemoryWrapper.h"

namespace {

constexpr GControlHelpEntry kTotalMemoryHelp[] = {
    {GTotalMemoryWrapper::kEdit, 629}, {GTotalMemoryWrapper::kSpin, 629}, {0, 0}};

}  // namespace

GTotalMemoryWrapper::GTotalMemoryWrapper(std::unique_ptr<GTotalMemoryFeature> feature)
    : GTextSpinWrapper(std::move(feature), kTotalMemoryHelp) {}
