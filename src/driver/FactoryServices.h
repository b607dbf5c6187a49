#pragma once

#include "driver/DriverServices.h"

// The driver base's services as the operating-system services factory gives them: every
// call goes to the installed factory (GOSFactory::Instance); with none installed there
// is no named object, every string is its fallback and no locale can be made.
class FactoryServices : public DriverServices {
 public:
  // The one instance a driver uses when it is given no other services.
  static FactoryServices& Shared();

  MPersistentObject* LoadNamedObject(GDriver& driver, const OLWString& name, int32_t textFlag) override;
  OLWString GetPrinterString(GDriver& driver, const OLWString& name, const OLWString& fallback) override;
  GLocaleInfo* GetLocaleInfo() override;
};
