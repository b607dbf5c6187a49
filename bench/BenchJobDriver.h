#pragma once
// The job driver of a benchmark's document: one job, no device colour class of its own.

#include <cstdint>

#include "pipeline/services/JobDriver.h"

namespace bench {

class BenchJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
};

}  // namespace bench
