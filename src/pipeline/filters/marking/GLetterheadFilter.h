#pragma once

#include <cstdint>

#include "model/core/ConcretePersistable.h"
#include "pipeline/filters/GVersionOnlyFilter.h"

namespace pipeline {
class JobDriver;
}

// Prepares two-sided printing on letterhead paper through the duplex unit: for such a
// document it asks for back-to-front page order and turns every page by 180 degrees, so
// that the printed side meets the preprinted one. Any other document disables it.
class GLetterheadFilter : public ConcretePersistable<GLetterheadFilter, GVersionOnlyFilter<1114>> {
 public:
  static constexpr uint16_t kClassId = 1114;

  GLetterheadFilter() = default;
  explicit GLetterheadFilter(const int32_t& id) : ConcretePersistable(id) {}
  // Copies the peripheral part; the job driver is not taken over.
  GLetterheadFilter(const GLetterheadFilter& other) : ConcretePersistable(other) {}

  GCommandRef ExecuteCommand(const GCommandRef& command) override;

  pipeline::JobDriver* Driver() const { return driver_; }

 private:
  // Switches the filter on or off for the document and sets its page order.
  void StartDocumentFor(GCommand& start);
  static void TurnPage(MPersistentObject* state);

  pipeline::JobDriver* driver_ = nullptr;
};
