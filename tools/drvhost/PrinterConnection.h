#pragma once

#include <string>

#include "platform/Windows.h"

// A printer of the simulated machine opened through the spooler calls, as an application
// opens it; closed when the object goes. Every refusal is a HostFailure.
class PrinterConnection {
 public:
  struct Printer {
    std::u16string name;
    std::u16string port;
    std::u16string driver;
  };
  struct Driver {
    std::u16string name;
    DWORD version = 0;
    std::u16string driverPath;
    std::u16string dataFile;
    std::u16string configFile;
  };

  explicit PrinterConnection(std::u16string name, ACCESS_MASK access = PRINTER_ACCESS_USE);
  ~PrinterConnection();
  PrinterConnection(const PrinterConnection&) = delete;
  PrinterConnection& operator=(const PrinterConnection&) = delete;

  HANDLE Handle() const { return handle_; }
  const std::u16string& Name() const { return name_; }

  // GetPrinterW level 2 and GetPrinterDriverW level 2.
  Printer Describe() const;
  Driver DescribeDriver() const;

 private:
  std::u16string name_;
  HANDLE handle_ = nullptr;
};
