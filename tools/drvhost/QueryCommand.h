#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"
#include "platform/Windows.h"

// `drvhost query PRINTER --devmode FILE`: the spooler's check before it prints a job, with
// the job's DEVMODE read from a file (the record's bytes as an application hands them
// over: the public part and its private bytes). Reports whether the job can be printed
// and, when not, the driver's message.
class QueryCommand {
 public:
  // The check for a DEVMODE record (the one of a DEVMODE file, DevModeFields::RecordOf, or
  // one made in memory); `source` says where it came from.
  static Report::Value Check(const std::string& printer, std::vector<BYTE> devMode, const std::string& source);
  // A job's DEVMODE asking for duplex printing, as the full run checks it on each printer.
  static std::vector<BYTE> DuplexDevMode();
};
