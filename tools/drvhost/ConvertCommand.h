#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"

// drvhost convert: a DEVMODE kept in a file converted by the driver of a printer (the one
// named, or the one the DEVMODE's dmDeviceName names), as the spooler asks
// DrvConvertDevMode, into the printer's current DEVMODE; the result written to a file.
class ConvertCommand {
 public:
  // MODE: CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT, their numbers, or convert,
  // convert351, default. `printer` empty: the one the DEVMODE names. A refused conversion
  // is a HostFailure naming the last error and, when the driver does not take the
  // DEVMODE's private part, why. `input`: the DEVMODE record of the file `in` as the run
  // read it (DevModeFields::RecordOf).
  static Report::Value Run(const std::string& in, const std::vector<uint8_t>& input, const std::string& out,
                           const std::string& mode, const std::string& printer);
  // Reads the MODE as Run reads it: one it does not know is a UsageError.
  static void CheckMode(const std::string& mode);
  // The conversion of the DEVMODE in memory by the printer's driver (empty: the printer the
  // DEVMODE names); its report in `report`.
  static std::vector<uint8_t> Convert(const std::vector<uint8_t>& input, const std::string& mode,
                                      const std::string& printer, Report::Value& report);
  // The printer's own DEVMODE with two copies converted, and its driver default, as the
  // full run shows them.
  static Report::Value OnPrinter(const std::string& printer);
};
