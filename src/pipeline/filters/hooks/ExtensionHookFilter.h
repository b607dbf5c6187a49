#pragma once

#include <cstdint>

#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"

namespace pipeline {

class ExtensionHooks;
class JobDriver;

// What the two extension hook filters share: the job driver of the latest document
// start and its extensions' job-time hooks, and nothing stored: a saved hook filter is
// its class record with an empty body, and restoring one leaves a default filter.
class ExtensionHookFilter : public GPeripheral {
 public:
  uint32_t StoredSize() const override { return 0; }
  void SaveToStream(OLOutStream&) const override {}
  void SaveToFile(OLBinaryFile&) const override {}
  void RestoreFromStream(OLInStream&) override {}
  void RestoreFromFile(OLBinaryFile&) override {}
  void MergeCommandState(MPersistentObject*) override {}
  uint32_t GetPageFlags() override { return 0; }

  ExtensionHooks* Hooks() const { return hooks_; }

 protected:
  ExtensionHookFilter() = default;
  ExtensionHookFilter(const ExtensionHookFilter& other) = default;
  ExtensionHookFilter& operator=(const ExtensionHookFilter&) = delete;

  // Takes the job driver and its hooks from the document start. A document start without
  // a job driver leaves the filter without hooks: the previous job's driver may be gone.
  void TakeDriver(GCommand* documentStart);
  // The page start or page end as the extensions' page hook answers it, with the flag.
  GCommandRef PageHook(const GCommandRef& command, int32_t secondFilter);

 private:
  JobDriver* driver_ = nullptr;
  ExtensionHooks* hooks_ = nullptr;
};

}  // namespace pipeline
