#pragma once

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

class GNTUIDriver;

// A printer opened by name with the administrator's access as the UI driver object's
// printer handle, for one stretch of work that stores the printer's settings. Close gives
// the handle up and leaves the object without one; the handle the object served with
// before comes back when the scope ends.
class GAdminOpenedPrinter {
 public:
  GAdminOpenedPrinter(GNTUIDriver& driver, const OLWString& printerName);
  ~GAdminOpenedPrinter();
  GAdminOpenedPrinter(const GAdminOpenedPrinter&) = delete;
  GAdminOpenedPrinter& operator=(const GAdminOpenedPrinter&) = delete;

  bool IsOpen() const { return printer_ != nullptr; }
  void Close();

 private:
  GNTUIDriver& driver_;
  HANDLE printer_ = nullptr;
  HANDLE before_ = nullptr;
  bool exchanged_ = false;
};
