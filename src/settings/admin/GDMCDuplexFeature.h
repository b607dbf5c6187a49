#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Duplex printing. The administrator's word is "FALSE", or "TRUE" with the binding edge
// below it ("ShortEdge", "LongEdge"; long edge when the edge is not given). Duplex pages
// are printed back to front, and the automatic duplex scaling follows the duplex word.
// Imported only when the printer can print both sides; the administrator can lock it.
class GDMCDuplexFeature final : public GDMCTableFeature {
 public:
  explicit GDMCDuplexFeature(GDMCLibrary& library);

  // Writes "FALSE", or "TRUE" and the edge, then the automatic scaling.
  int32_t Export(MPersistentObject* tree) override;

 protected:
  bool ImportApplies(MPersistentObject* tree) override;
  std::optional<int16_t> ValueOfWord(std::u16string_view word) override;
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
};
