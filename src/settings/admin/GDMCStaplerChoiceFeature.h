#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Whether the stapler is used, on a printer with an output accessory; the stapling below
// it follows. A stitcher chosen below leaves the choice alone.
class GDMCStaplerChoiceFeature final : public GDMCTableFeature {
 public:
  explicit GDMCStaplerChoiceFeature(GDMCLibrary& library);

  // Writes the choice, then the stapling; the result is the choice's.
  int32_t Export(MPersistentObject* tree) override;

 protected:
  bool ImportApplies(MPersistentObject* tree) override;
  std::optional<int16_t> ValueOfWord(std::u16string_view word) override;
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;

 private:
  // Runs the stapling's import below the choice; 1 when it applied a word.
  int32_t ImportStapling(MPersistentObject* tree, MPersistentObject* changes);
};
