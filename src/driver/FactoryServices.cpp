/*
 * Forwards each service request to the installed operating-system factory and supplies the
 * fallback answer when there is none. The factory is looked up again on every call, so one
 * installed later is used from then on.
 */
#include "driver/FactoryServices.h"

#include "driver/GOSFactory.h"
#include "model/core/MPersistentObject.h"
#include "model/host/GLocaleInfo.h"

FactoryServices& FactoryServices::Shared() {
  static FactoryServices services;
  return services;
}

MPersistentObject* FactoryServices::LoadNamedObject(GDriver& driver, const OLWString& name, int32_t textFlag) {
  GOSFactory* factory = GOSFactory::Instance();
  // The interface hands out raw pointers, so release() passes ownership to the caller, who must
  // delete the object.
  return factory == nullptr ? nullptr : factory->LoadNamedObject(&driver, name, textFlag).release();
}

OLWString FactoryServices::GetPrinterString(GDriver& driver, const OLWString& name, const OLWString& fallback) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return fallback;
  OLWString value;
  factory->GetPrinterString(value, &driver, name, fallback);
  return value;
}

GLocaleInfo* FactoryServices::GetLocaleInfo() {
  GOSFactory* factory = GOSFactory::Instance();
  return factory == nullptr ? nullptr : factory->GetLocaleInfo().release();
}
