/*
 * Builds the per-user registry path for a printer's stored jobs from its UUID and reads the
 * running job number kept there. Both functions go through the services factory and fall back on
 * defaults without one.
 */
#include "driver/LocalJobStorageKey.h"

#include "driver/GOSFactory.h"

namespace driver {
namespace {

constexpr const char16_t* kKeyStart = u"Software\\Corvanne\\";
constexpr const char16_t* kKeyEnd = u"\\LocalJobStorageData";
constexpr const char16_t* kPrinterUuid = u"PrinterUUID";

}  // namespace

OLWString LocalJobStorageKey(GDriver& driver) {
  OLWString uuid;
  if (GOSFactory* factory = GOSFactory::Instance()) {
    factory->GetPrinterString(uuid, &driver, OLWString(kPrinterUuid), OLWString());
  }
  return OLWString(kKeyStart) + uuid + kKeyEnd;
}

OLWString StoredJobStorageUniqueId(GDriver& driver) {
  // Preset so that the answer is already the first number when no factory is installed.
  OLWString stored(kFirstJobStorageUniqueId);
  if (GOSFactory* factory = GOSFactory::Instance()) {
    factory->GetUserString(stored, LocalJobStorageKey(driver), OLWString(kJobStorageUniqueIdValue),
                           OLWString(kFirstJobStorageUniqueId));
  }
  return stored;
}

}  // namespace driver
