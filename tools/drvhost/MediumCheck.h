#pragma once

#include <string>
#include <vector>

#include "SetupMedium.h"

// What an install is about to place, checked on the machine before anything is placed, so
// that a damaged file of the medium never replaces what the installed printers use: the
// medium's driver module loads, the model's driver data file loads as that module's driver
// loads it for a printer (KZDrv_WhyDataFileDoesNotLoad: the driver's own loader, not a
// second reader), and each helper module placed beside it is a module file the machine
// reads (its resources, without running its code).
class MediumCheck {
 public:
  // A file that does not load is a HostFailure naming it (its path on the host) and why.
  static void RequireLoadable(const SetupMedium& medium, const std::u16string& dataFile,
                              const std::vector<std::u16string>& helperModules);
};
