#pragma once

#include <string>

#include "Report.h"

// `drvhost printers` and `drvhost info PRINTER`: what the spooler holds, read as an
// application reads it.
class PrinterCommands {
 public:
  // Every printer with its driver and port.
  static Report::Value List();
  // One printer: its driver and the driver's files, port, model (its data file's name) and
  // installed options.
  static Report::Value Info(const std::string& printer);
};
