#pragma once

#include "pipeline/services/SystemVersionSource.h"

// The operating system a job runs on, as the job header names it.
struct PJLSystemVersion : pipeline::SystemVersion {
  // From the installed version source; unknown (all 0) when none is installed.
  static PJLSystemVersion Query();
};
