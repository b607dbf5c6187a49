#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Automatic scaling of duplex pages, a choice below the duplex word: "TRUE" for duplex
// reads the choice below it, and "FALSE" turns the scaling off with duplex. Scaled pages
// keep symmetrical margins.
class GDMCKZAutoDuplexScalingFeature final : public GDMCTableFeature {
 public:
  explicit GDMCKZAutoDuplexScalingFeature(GDMCLibrary& library);

  // True when the tree's physical settings offer manual duplex or a duplex unit.
  static bool DuplexAvailable(MPersistentObject* tree);

 protected:
  bool ImportApplies(MPersistentObject* tree) override;
  std::optional<int16_t> ValueOfWord(std::u16string_view word) override;
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
};
