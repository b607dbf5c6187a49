#pragma once
// Why a command line the parser refused cannot be read, as drvhost and modelgen say it. An
// argument that nothing takes (an unknown option) is named first: the parser checks what is
// required before it looks at what is left over, and would name only what the unknown
// option left missing (`modelgen --bogus`: "inputs is required").

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

inline std::string WhyRefused(const CLI::App& app, const CLI::ParseError& error) {
  const std::vector<std::string> left = app.remaining(true);
  if (left.empty()) return error.what();
  const std::string& first = left.front();
  return (first.size() > 1 && first.front() == '-' ? "unknown option " : "an argument that nothing takes: ") + first;
}

}  // namespace cli
