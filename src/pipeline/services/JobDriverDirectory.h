#pragma once

#include <cstdint>

namespace pipeline {

class JobDriver;

// The driver server's lookup of job drivers by handle, as the pipeline uses it.
class JobDriverDirectory {
 public:
  virtual ~JobDriverDirectory() = default;
  // The job driver registered under the handle, or null.
  virtual JobDriver* FindJobDriver(uint32_t handle) = 0;
};

}  // namespace pipeline
