/*
 * Turns last-error codes into message text by searching a fixed table of names, with the bare
 * number for a code the table lacks. The text for a failed file call builds on the same lookup,
 * except for a full disk.
 */
#include "WindowsErrors.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/Windows.h"

namespace {

struct NamedError {
  DWORD code;
  std::string_view name;
};

// The # operator takes its operand unexpanded, so one argument gives both the numeric code and the
// spelling of its name.
#define DRVHOST_NAMED(code) {code, #code}
// A new code needs only a line here, in any place, as the search compares each entry in turn.
constexpr NamedError kNamedErrors[] = {
    DRVHOST_NAMED(ERROR_SUCCESS),
    DRVHOST_NAMED(ERROR_INVALID_FUNCTION),
    DRVHOST_NAMED(ERROR_FILE_NOT_FOUND),
    DRVHOST_NAMED(ERROR_PATH_NOT_FOUND),
    DRVHOST_NAMED(ERROR_ACCESS_DENIED),
    DRVHOST_NAMED(ERROR_INVALID_HANDLE),
    DRVHOST_NAMED(ERROR_NOT_ENOUGH_MEMORY),
    DRVHOST_NAMED(ERROR_INVALID_DATA),
    DRVHOST_NAMED(ERROR_OUTOFMEMORY),
    DRVHOST_NAMED(ERROR_WRITE_FAULT),
    DRVHOST_NAMED(ERROR_READ_FAULT),
    DRVHOST_NAMED(ERROR_NOT_SUPPORTED),
    DRVHOST_NAMED(ERROR_FILE_EXISTS),
    DRVHOST_NAMED(ERROR_INVALID_PARAMETER),
    DRVHOST_NAMED(ERROR_DISK_FULL),
    DRVHOST_NAMED(ERROR_INSUFFICIENT_BUFFER),
    DRVHOST_NAMED(ERROR_INVALID_NAME),
    DRVHOST_NAMED(ERROR_INVALID_LEVEL),
    DRVHOST_NAMED(ERROR_MOD_NOT_FOUND),
    DRVHOST_NAMED(ERROR_PROC_NOT_FOUND),
    DRVHOST_NAMED(ERROR_ALREADY_EXISTS),
    DRVHOST_NAMED(ERROR_BAD_EXE_FORMAT),
    DRVHOST_NAMED(ERROR_MORE_DATA),
    DRVHOST_NAMED(ERROR_NOT_FOUND),
    DRVHOST_NAMED(ERROR_CANCELLED),
    DRVHOST_NAMED(ERROR_UNKNOWN_PORT),
    DRVHOST_NAMED(ERROR_UNKNOWN_PRINTER_DRIVER),
    DRVHOST_NAMED(ERROR_INVALID_PRINTER_NAME),
    DRVHOST_NAMED(ERROR_PRINTER_ALREADY_EXISTS),
    DRVHOST_NAMED(ERROR_INVALID_ENVIRONMENT),
    DRVHOST_NAMED(ERROR_PRINTER_DRIVER_IN_USE),
};
#undef DRVHOST_NAMED

}  // namespace

std::string WindowsErrors::Describe(DWORD code) {
  const auto* found = std::find_if(std::begin(kNamedErrors), std::end(kNamedErrors),
                                   [code](const NamedError& error) { return error.code == code; });
  if (found == std::end(kNamedErrors)) return "error " + std::to_string(code);
  // Code 2 gives "ERROR_FILE_NOT_FOUND (2)".
  return std::string(found->name) + " (" + std::to_string(code) + ")";
}

std::string WindowsErrors::WhyFileCallFailed(std::string_view call, DWORD code, const std::string& hostFolder) {
  // The call's name and the code are left out here; with CreateFileW and code 5 the line below
  // gives "CreateFileW failed, last error ERROR_ACCESS_DENIED (5)".
  if (code == ERROR_DISK_FULL) return "the disk that holds " + hostFolder + " is full (ENOSPC)";
  return std::string(call) + " failed, last error " + Describe(code);
}
