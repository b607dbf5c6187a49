#pragma once

#include "PrinterConnection.h"
#include "Report.h"

// A printer's installed options as an application learns them: the answers of the driver
// module's DrvDeviceCapabilities for memory, duplex unit, colour, collation, stapling and
// paper sources, each as the module gives it.
class InstalledOptions {
 public:
  static Report::Value Ask(const PrinterConnection& printer);
};
