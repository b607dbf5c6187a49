#pragma once

#include "pipeline/services/SystemVersionSource.h"

// The pipeline's view of the system's version: the installed services factory's
// GetOSVersion, so that the job header and the driver core name the same system. The
// factory installs it for the pipeline while a factory is installed.
class GOSVersionSource : public pipeline::SystemVersionSource {
 public:
  pipeline::SystemVersion Query() const override;
};
