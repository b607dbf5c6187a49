#pragma once

#include <cstdint>

#include "model/core/ConcretePersistable.h"
#include "pipeline/filters/hooks/ExtensionHookFilter.h"

// The second extension hook filter: lets the printer's extensions add printer data to
// every page start and page end (second-hook calls) and gives them the document-end
// call. A spooled page passing it is not walked: its first page start, page end and
// document end are read from the file, passed through the hooks and written back in
// place.
class GAAFilter2 : public ConcretePersistable<GAAFilter2, pipeline::ExtensionHookFilter> {
 public:
  static constexpr uint16_t kClassId = 1116;

  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || ExtensionHookFilter::IsDerivedFrom(classId);
  }
  // No state is merged and no attribute applied.
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override;
  GCommandRef ExecuteCommand(const GCommandRef& command) override;

 private:
  // Rewrites the spooled page's page start, page end and document end records.
  void PassSpooledPage(GCommand* page);
};
