#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"

// drvhost devmode: a printer's default DEVMODE as its driver writes it for an application
// (DrvDocumentProperties), or that DEVMODE with public fields changed and merged by the
// driver, shown field by field.
class DevModeCommand {
 public:
  // The report of the DEVMODE; with `out` the DEVMODE's bytes are also written to that file.
  static Report::Value Run(const std::string& printer, const std::vector<std::string>& changes,
                           const std::string& out);
  // The DEVMODE itself, its report in `report`: the changes given, those the driver did not
  // take, and the fields.
  static std::vector<uint8_t> Make(const std::string& printer, const std::vector<std::string>& changes,
                                   Report::Value& report);
};
