#pragma once

#include <cstdint>

namespace pipeline {

// What the pipeline needs of the print-time job driver that produces a job: the handle
// under which the driver server knows it (a document start saves it and finds the
// driver again by it on restore).
class JobDriver {
 public:
  virtual ~JobDriver() = default;
  virtual uint32_t Handle() const = 0;
};

}  // namespace pipeline
