#pragma once

#include <string>
#include <vector>

#include "Report.h"

// `drvhost call ENTRYPOINT PRINTER [ARGUMENT...]`: one direct call of an export of the
// printer's driver module, its arguments from the command line (numbers in decimal or
// 0x hex), as a spooler or an application makes it. The answer and the last error are
// reported as the module gives them, failure values included.
class EntryPointCalls {
 public:
  struct Usage {
    std::string entryPoint;
    std::string arguments;
  };
  static std::vector<Usage> Usages();

  // Reads the entry point's name and arguments as Call reads them: an unknown entry point,
  // no printer, an argument too many or one that cannot be read is a UsageError.
  static void CheckArguments(const std::string& entryPoint, const std::vector<std::string>& arguments);
  // Arguments CheckArguments refuses are a UsageError; a printer or module that cannot be
  // reached is a HostFailure.
  static Report::Value Call(const std::string& entryPoint, const std::vector<std::string>& arguments);
};
