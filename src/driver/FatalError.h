#pragma once

#include <cstdint>
#include <string>

// Ids of the driver core's fatal errors.
enum DriverServerError : uint16_t {
  kErrorOutOfMemory = 101,        // the memory reserve is spent and nothing could be freed
  kErrorLockFailed = 301,         // a lock could not be taken
  kErrorUnlockFailed = 302,       // a lock could not be released
  kErrorHandleNotRegistered = 501  // a driver-server handle that is not registered was released
};

// Severities of FatalError: 1 ends the process, 2 first marks the driver server failed
// (so that released objects are no longer cached) and then ends the process; any other
// severity returns.
inline constexpr int kFatalAbort = 1;
inline constexpr int kFatalCritical = 2;

// The text of a fatal error, as the driver has always worded it.
std::string FatalErrorMessage(int severity, uint16_t id);

// The one way the driver core gives up: writes the error's text with its source place to
// the standard error stream and ends the process with exit code 3 through
// plat::TerminateProcess, for severities 1 and 2. Errors caused by outside data never come
// here: they fail their operation instead.
void FatalError(int severity, uint16_t id, const char* file, int line, const char* extra = "");
