#include "settings/admin/GDMCBackCoverChoiceFeature.h"

#include "settings/admin/DMCFeatureSpecs.h"

GDMCBackCoverChoiceFeature::GDMCBackCoverChoiceFeature(GDMCLibrary& library, GDriver* driver)
    : GDMCTableFeature(library, dmc::kBackCoverChoice, driver) {}
