#pragma once
// Why a command line the parser refused cannot be read, as drvhost and modelgen say it. An
// argument that nothing takes (an unknown option) is named first: the parser checks what is
// required before it looks at what is left over, and would name only what the unknown
// option left missing (`modelgen --bogus`: "inputs is required").

// An option given more often than it takes a value is said in a sentence, not in the
// parser's words ("--pages: At Most 1 required but received 2").

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

inline std::string InPlainWords(const CLI::ParseError& error) {
  const std::string words = error.what();
  constexpr std::string_view kAtMost = ": At Most ";
  constexpr std::string_view kReceived = " required but received ";
  const size_t atMost = words.find(kAtMost);
  const size_t received = words.find(kReceived);
  if (atMost == std::string::npos || received == std::string::npos || received < atMost) return words;
  const std::string most = words.substr(atMost + kAtMost.size(), received - atMost - kAtMost.size());
  return words.substr(0, atMost) + " is given " + words.substr(received + kReceived.size()) +
         " times, and may be given " + (most == "1" ? "once" : "at most " + most + " times");
}

inline std::string WhyRefused(const CLI::App& app, const CLI::ParseError& error) {
  const std::vector<std::string> left = app.remaining(true);
  if (left.empty()) return InPlainWords(error);
  const std::string& first = left.front();
  return (first.size() > 1 && first.front() == '-' ? "unknown option " : "an argument that nothing takes: ") + first;
}

}  // namespace cli
