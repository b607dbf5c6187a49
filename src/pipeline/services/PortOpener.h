#pragma once

#include <cstdint>

class GOutputChannel;
class OLWString;

namespace pipeline {

class JobDriver;

// The provider registry's opening of a job's output channel, as the pipeline uses it.
class PortOpener {
 public:
  virtual ~PortOpener() = default;
  // A new channel for the job's port or output name (the caller owns it), or null.
  [[nodiscard]] virtual GOutputChannel* OpenPort(JobDriver* driver, const OLWString& outputName, int32_t capability) = 0;
};

}  // namespace pipeline
