#pragma once

#include <optional>
#include <string>

#include "Report.h"

// `drvhost caps PRINTER [INDEX]`: the printer's device capabilities as an application
// asks the driver module's DrvDeviceCapabilities for them (first the count, then the
// values), shown readably: papers with their sizes in millimetres, paper sources with
// their names, resolutions, n-up choices and the rest. Without an index every capability
// the module knows; with one, that index alone (an index the module does not know shows
// its raw answer).
class CapsCommand {
 public:
  static Report::Value Run(const std::string& printer, std::optional<int> index);
};
