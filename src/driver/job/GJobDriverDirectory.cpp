/*
 * Looks a handle up through the driver server and narrows the result to a job driver; any failed
 * step yields null.
 */
#include "driver/job/GJobDriverDirectory.h"

#include "driver/GDriverServer.h"
#include "driver/job/GJobDriver.h"

pipeline::JobDriver* GJobDriverDirectory::FindJobDriver(uint32_t handle) {
  GDriverServer* server = GDriverServer::Instance();
  GDriver* driver = server != nullptr ? server->FindJobDriver(handle) : nullptr;
  return driver != nullptr ? dynamic_cast<GJobDriver*>(driver->AsJobDriver()) : nullptr;
}
