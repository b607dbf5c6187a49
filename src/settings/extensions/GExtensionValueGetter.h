#pragma once

#include <cstdint>

class GPeripheral;
class MPersistentObject;
struct GExtensionContext;

// The values extensions may read by value id, translated into the extension interface's
// own codes (paper sizes 31-59, media types 83-100, trays 113-128, bins 131-149, ...).
// A sheet query reads the sheet's settings; a print query reads the current command's
// state or the driver's default settings, by the command's class and the value.
class GExtensionValueGetter {
 public:
  // Answers the value id into `result` (status 0), or a status without touching it: 1
  // without a context, result or attribute, 3 for an unknown id, 4 for a value a sheet
  // cannot give. `sheetSettings` null makes it a print query.
  static uint16_t Dispatch(uint16_t valueId, int16_t* result, MPersistentObject* sheetSettings,
                           const GExtensionContext* context);
  // 12 for the PCL XL writer, 11 for the PCL 5e writer, else 0.
  static uint16_t Personality(GPeripheral* writer);
};
