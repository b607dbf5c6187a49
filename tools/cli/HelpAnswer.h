#pragma once
// The answer to --help and to --path-arguments, as drvhost, modelgen and layercheck give it:
// the text on standard output, and status 0 only once all of it got there. A help or a
// listing that could not be written (standard output closed, a full disk, a reader that
// left) fails with status 1 and says why on standard error, which says nothing when it is
// closed too.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/system/StandardDescriptors.h"

namespace cli {

inline constexpr int kAnswerNotWritten = 1;

// Answers a parse that ended by asking for the help (CLI::CallForHelp) or for the listing
// of the path arguments (CLI::Success, PathArguments::AnswerListing, which printed it).
inline int AnswerHelp(const CLI::App& app, const CLI::ParseError& request, const std::string& program) {
  // A listing printed already, and failed, keeps the error its write met.
  if (std::cout) errno = 0;
  const int status = app.exit(request, std::cout, std::cerr);
  std::cout.flush();
  if (std::cout && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  const int error = errno;
  const bool help = dynamic_cast<const CLI::CallForHelp*>(&request) != nullptr ||
                    dynamic_cast<const CLI::CallForAllHelp*>(&request) != nullptr;
  const char* what = help ? "the help" : "the list of path arguments";
  std::cerr << program << ": " << what << " cannot be written: "
            << plat::StandardDescriptors::WhyNotWritten(STDOUT_FILENO, error) << std::endl;
  return kAnswerNotWritten;
}

}  // namespace cli
