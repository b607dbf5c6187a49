/*
 * Adapts the table feature to a choice that hangs below the duplex word. The import is admitted
 * only where duplex is available, a test the duplex feature shares, and a "TRUE" is replaced by
 * the word of the choice itself. Scaling that was switched on then brings symmetrical margins with
 * it.
 */
#include "settings/admin/GDMCKZAutoDuplexScalingFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"

namespace {

constexpr int16_t kManualDuplexEnabled = 3;

}  // namespace

GDMCKZAutoDuplexScalingFeature::GDMCKZAutoDuplexScalingFeature(GDMCLibrary& library)
    : GDMCTableFeature(library, dmc::kKZAutoDuplexScaling) {}

bool GDMCKZAutoDuplexScalingFeature::DuplexAvailable(MPersistentObject* tree) {
  MPersistentObject* physical = tree == nullptr ? nullptr : tree->FindById(attr::kPhysicalSettings);
  if (physical == nullptr) return false;
  // An attribute that is absent counts as 0, so it offers no duplex.
  return AttributeAccess::ValueOr(physical, attr::kManualDuplex, 0) == kManualDuplexEnabled ||
         AttributeAccess::ValueOr(physical, attr::kDuplexUnit, 0) == 1;
}

bool GDMCKZAutoDuplexScalingFeature::ImportApplies(MPersistentObject* tree) { return DuplexAvailable(tree); }

std::optional<int16_t> GDMCKZAutoDuplexScalingFeature::ValueOfWord(std::u16string_view word) {
  if (word == u"TRUE") {
    GDMCWideBuffer choice(kWordCapacity);
    // If the library has no such choice, "TRUE" itself goes to the table below, as does any other
    // word.
    if (ReadWord(Spec().exportPath, choice)) return GDMCTableFeature::ValueOfWord(choice.Text());
  }
  return GDMCTableFeature::ValueOfWord(word);
}

int32_t GDMCKZAutoDuplexScalingFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                    GValueAttribute& attribute, int32_t result, GDMCWideBuffer&) {
  // Only an applied value of 1 touches the margins; switching scaling off leaves them as they are.
  if (result != 1 || attribute.Value() != 1) return result;
  // The margins may be nested in another part than the printing settings, hence the wider search.
  GValueAttribute* margins = SettingIn(tree, attr::kPrintingSettings, attr::kKZSymmetricalMargins);
  if (margins != nullptr) {
    margins->SetValue(1);
    RecordCopy(changes, *margins);
  }
  return result;
}
