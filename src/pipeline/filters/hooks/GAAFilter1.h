#pragma once

#include <cstdint>

#include "model/core/ConcretePersistable.h"
#include "pipeline/filters/hooks/ExtensionHookFilter.h"

// The first extension hook filter: gives the printer's extensions their document-start
// call and lets them add printer data to every page start and page end (first-hook
// calls). A spooled page passing it is walked record by record, so every page start and
// page end in it reaches the hooks.
class GAAFilter1 : public ConcretePersistable<GAAFilter1, pipeline::ExtensionHookFilter> {
 public:
  static constexpr uint16_t kClassId = 1115;

  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || ExtensionHookFilter::IsDerivedFrom(classId);
  }
  GCommandRef ExecuteCommand(const GCommandRef& command) override;
};
