#pragma once

#include <string>
#include <utility>

#include "HostFailure.h"

// A value of the command line that cannot be read (a DEVMODE field or its value, a
// conversion mode, an entry point or its arguments): a usage error like one the parser
// refuses, with its status, found before anything is done. Where: the value as typed.
class UsageError : public HostFailure {
 public:
  UsageError(std::string where, std::string why)
      : HostFailure("reading the command line", std::move(where), std::move(why)) {}
};
