#pragma once

#include <string>

#include "platform/WinTypes.h"

// The last-error codes a host meets, by their Windows names, for messages a reader can act on.
class WindowsErrors {
 public:
  // "ERROR_MOD_NOT_FOUND (126)"; an unnamed code is shown as "error 1234".
  static std::string Describe(DWORD code);
};
