#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

// The last-error codes a host meets, by their Windows names, for messages a reader can act on.
class WindowsErrors {
 public:
  // "ERROR_MOD_NOT_FOUND (126)"; an unnamed code is shown as "error 1234".
  static std::string Describe(DWORD code);
  // Why a call that writes the machine's files into `hostFolder` failed. A full disk is the
  // host's own failure (the machine's files lie in the host's temporary folder), told in
  // the host's words with the folder: "the disk that holds /tmp/z410-world-.../w32x86 is
  // full (ENOSPC)"; any other failure is "CALL failed, last error ...".
  static std::string WhyFileCallFailed(std::string_view call, DWORD code, const std::string& hostFolder);
};
