#include "PostScriptJob.h"

namespace {

constexpr std::string_view kUniversalExit = "\x1B%-12345X";
constexpr std::string_view kPjlPrefix = "@PJL";
constexpr std::string_view kTaggedBinarySwitch = "\x01M";
constexpr char kEndOfFile = '\x04';
constexpr char kQuote = '\x01';
constexpr char kQuotedBit = '\x40';

// Where the program starts: after the PJL lines that follow a universal exit at the job's
// start (the last of them switches the language), else at the start.
size_t ProgramStart(std::string_view job) {
  if (job.substr(0, kUniversalExit.size()) != kUniversalExit) return 0;
  size_t at = kUniversalExit.size();
  while (job.substr(at, kPjlPrefix.size()) == kPjlPrefix) {
    const size_t lineEnd = job.find('\n', at);
    if (lineEnd == std::string_view::npos) return job.size();
    at = lineEnd + 1;
  }
  return at;
}

}  // namespace

std::string PostScriptJob::Program(std::string_view job) {
  const size_t start = ProgramStart(job);
  const size_t end = job.find(kUniversalExit, start);
  std::string_view framed = job.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  while (!framed.empty() && framed.front() == kEndOfFile) framed.remove_prefix(1);
  while (!framed.empty() && framed.back() == kEndOfFile) framed.remove_suffix(1);
  const bool tagged = framed.substr(0, kTaggedBinarySwitch.size()) == kTaggedBinarySwitch;
  if (tagged) framed.remove_prefix(kTaggedBinarySwitch.size());
  std::string program;
  program.reserve(framed.size());
  for (size_t at = 0; at < framed.size(); ++at) {
    const char byte = framed[at];
    // Quoted data holds no bare ^D: one there ends a file the job sends.
    if (tagged && byte == kEndOfFile) continue;
    if (tagged && byte == kQuote && at + 1 < framed.size()) {
      program += static_cast<char>(framed[++at] ^ kQuotedBit);
    } else {
      program += byte;
    }
  }
  return program;
}
