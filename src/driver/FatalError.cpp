/*
 * Words a fatal error and ends the process with it. FatalError filters the severity first, then
 * marks the server, writes the message and terminates, in that order, because nothing after the
 * termination can be relied on to run.
 */
#include "driver/FatalError.h"

#include <cstdio>

#include "driver/GDriverServerLink.h"
#include "platform/system/Process.h"

namespace {

constexpr unsigned kAbnormalExitCode = 3;

}  // namespace

std::string FatalErrorMessage(int severity, uint16_t id) {
  char text[256];
  if (severity == kFatalCritical) {
    // Both texts fit the 256-byte buffer with the largest id, 65535.
    std::snprintf(text, sizeof text,
                  "There has been a critical error and the printer driver cannot continue.  Save your work, and "
                  "exit the current application.  (Error id = %u)",
                  static_cast<unsigned>(id));
  } else {
    std::snprintf(text, sizeof text, "Error id = %u  (No error string table, yet...)", static_cast<unsigned>(id));
  }
  return text;
}

void FatalError(int severity, uint16_t id, const char* file, int line, const char* extra) {
  if (severity != kFatalAbort && severity != kFatalCritical) return;
  if (severity == kFatalCritical) {
    if (GDriverServerLink* server = GDriverServerLink::Installed()) server->MarkFailed();
  }
  // A null file prints as "?", and a null or empty extra adds neither text nor a trailing space.
  std::fprintf(stderr, "%s [%s:%d]%s%s\n", FatalErrorMessage(severity, id).c_str(), file ? file : "?", line,
               extra && *extra ? " " : "", extra ? extra : "");
  std::fflush(stderr);
  plat::TerminateProcess(kAbnormalExitCode);
}
