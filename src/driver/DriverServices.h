#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"

class GDriver;
class GLocaleInfo;
class MPersistentObject;

// The operating-system services the driver base asks for: named objects and strings kept
// in the printer's data, and the user's locale. The operating-system services factory answers
// them; tests give their own.
class DriverServices {
 public:
  virtual ~DriverServices() = default;

  // The object stored under the name in the driver's printer data (the caller's), or
  // null when there is none or it cannot be read. Text flag 0: binary, 3: portable text.
  [[nodiscard]] virtual MPersistentObject* LoadNamedObject(GDriver& driver, const OLWString& name,
                                                           int32_t textFlag) = 0;
  // The string value of the name in the driver's printer data, or the fallback.
  [[nodiscard]] virtual OLWString GetPrinterString(GDriver& driver, const OLWString& name,
                                                   const OLWString& fallback) = 0;
  // The user's locale record (the caller's), or null when none can be made.
  [[nodiscard]] virtual GLocaleInfo* GetLocaleInfo() = 0;
};
