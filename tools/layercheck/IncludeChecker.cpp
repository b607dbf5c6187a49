#include "IncludeChecker.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"

namespace {

bool IsSourceFile(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".h" || extension == ".cpp" || extension == ".c";
}

}  // namespace

int IncludeChecker::CheckTree(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  int found = 0;
  // The folder being read when the walk stops on an error: the root, or the last entry met.
  std::filesystem::path reading = root;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator entry(root, error), end; !error && entry != end;
       entry.increment(error)) {
    reading = entry->path();
    std::error_code kind;
    // A link to a FIFO or device is no regular file: the reader would refuse it anyway.
    if (IsSourceFile(reading) && entry->is_regular_file(kind)) files.push_back(reading);
  }
  if (error) found += Unreadable(reading.lexically_relative(root).generic_string(), error.message());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) found += CheckFile(file, file.lexically_relative(root).generic_string());
  return found;
}

int IncludeChecker::CheckFile(const std::filesystem::path& file, const std::string& path) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  const plat::HostInputFile::Result read = plat::HostInputFile::Read(file, kMostBytes);
  if (const std::string why = plat::HostFileRefusal::OfInput(read, {"a source file", kMostBytes}); !why.empty()) {
    return Unreadable(path, why);
  }
  std::istringstream in(std::string(read.bytes.begin(), read.bytes.end()));
  int found = 0;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string target = match[2];
    const std::string fault = match[1] == "\"" ? table_.CheckQuoted(path, target) : table_.CheckAngled(path, target);
    if (fault.empty()) continue;
    report_ << path << ':' << number << ": " << fault << '\n';
    ++found;
  }
  return found;
}

int IncludeChecker::Unreadable(const std::string& path, const std::string& why) {
  report_ << path << ": cannot be read: " << why << '\n';
  return 1;
}
