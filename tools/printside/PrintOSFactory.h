#pragma once

#include "winnt40/GNTOSFactory.h"

namespace printside {

// The Windows NT services of the print side: those of the user-interface module, except
// that the driver server's job drivers are made here (PrintJobDriver). A job's output
// channel comes from the port opener installed for it, so the factory makes none.
class PrintOSFactory : public GNTOSFactory {
 public:
  // A new job driver for the key's printer; its model is read by the driver server.
  [[nodiscard]] GDriver* CreateJobDriver(const GPrinterKey& key) override;
};

}  // namespace printside
