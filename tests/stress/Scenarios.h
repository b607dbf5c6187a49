/*
 * Declares the stress scenarios and pairs each with a short name in one constant table, through
 * which a caller can pick one by name or run them in turn on a StressRun it supplies.
 */
#pragma once

#include "StressRun.h"

namespace stress {

// Each scenario runs its body on every thread of the run at once and reports what it
// finds wrong through StressRun::Check.
void StringStress(StressRun& run);
void FactoryStress(StressRun& run);
// Each thread collects its numbers in a vector of its own, so duplicates are looked for without a
// lock, once the threads are done.
void SerialNumberStress(StressRun& run);
void GraphStress(StressRun& run);
void OnDiskStress(StressRun& run);
void RegistryStress(StressRun& run);
void HandleStress(StressRun& run);
void ModuleStress(StressRun& run);
void SpoolerStress(StressRun& run);
void DocumentStress(StressRun& run);
void PageSpoolStress(StressRun& run);
void Pcl5FontStress(StressRun& run);
void HostStress(StressRun& run);
void PrintJobStress(StressRun& run);
void WaitStress(StressRun& run);

struct Scenario {
  const char* name;
  void (*run)(StressRun& run);
};

// A new scenario needs an entry here as well as its declaration above, or walking the table misses
// it.
inline constexpr Scenario kScenarios[] = {
    {"strings", &StringStress},   {"factory", &FactoryStress},   {"serials", &SerialNumberStress},
    {"graph", &GraphStress},      {"ondisk", &OnDiskStress},     {"registry", &RegistryStress},
    {"handles", &HandleStress},   {"modules", &ModuleStress},    {"spooler", &SpoolerStress},
    {"documents", &DocumentStress}, {"pagespool", &PageSpoolStress},
    {"pcl5fonts", &Pcl5FontStress}, {"hosts", &HostStress},     {"printjobs", &PrintJobStress},
    {"waits", &WaitStress},
};

}  // namespace stress
