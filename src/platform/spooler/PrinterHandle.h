#pragma once

#include <string>

#include "platform/system/KernelObject.h"
#include "platform/spooler/SpoolerRecords.h"

namespace plat {

// What an open printer handle stands for: the printer's name and the rights granted when
// it was opened. The printer itself is looked up by name on every call, so a handle of a
// deleted printer fails instead of reaching another one.
class PrinterHandle : public KernelObject {
 public:
  PrinterHandle(std::u16string printerName, ACCESS_MASK access);

  const std::u16string& PrinterName() const { return printerName_; }
  bool Allows(ACCESS_MASK rights) const;

 private:
  std::u16string printerName_;
  ACCESS_MASK access_;
};

}  // namespace plat
