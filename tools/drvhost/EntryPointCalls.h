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

  // Unknown entry points, missing or malformed arguments and a printer or module that
  // cannot be reached are HostFailures.
  static Report::Value Call(const std::string& entryPoint, const std::vector<std::string>& arguments);
};
