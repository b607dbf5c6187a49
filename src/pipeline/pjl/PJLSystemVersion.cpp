/*
 * Copies the installed source's answer into the base part, leaving the defaults when no source
 * exists.
 */
#include "pipeline/pjl/PJLSystemVersion.h"

#include "pipeline/services/Services.h"

PJLSystemVersion PJLSystemVersion::Query() {
  PJLSystemVersion version;
  if (const pipeline::SystemVersionSource* source = pipeline::Services::InstalledSystemVersionSource()) {
    static_cast<pipeline::SystemVersion&>(version) = source->Query();
  }
  return version;
}
