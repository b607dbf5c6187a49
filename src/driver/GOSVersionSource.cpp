/*
 * Repacks the factory's version record for the pipeline; without an installed factory all its
 * numbers are 0.
 */
#include "driver/GOSVersionSource.h"

#include "driver/GOSFactory.h"
#include "driver/GOSVersionInfo.h"

pipeline::SystemVersion GOSVersionSource::Query() const {
  GOSVersionInfo version;
  if (GOSFactory* factory = GOSFactory::Instance()) factory->GetOSVersion(version);
  return {static_cast<int32_t>(version.code), version.version, version.build};
}
