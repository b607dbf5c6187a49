#pragma once

#include "pipeline/services/JobDriverDirectory.h"

// The driver server's job drivers as the layers below the driver core look them up by
// handle: restored document starts and font proxies find their job this way. The services
// factory installs it while a factory is installed.
class GJobDriverDirectory : public pipeline::JobDriverDirectory {
 public:
  // The job driver the server registered under the handle, or null (also without a server).
  pipeline::JobDriver* FindJobDriver(uint32_t handle) override;
};
