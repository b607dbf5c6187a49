#include "IncludeChecker.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

bool IsSourceFile(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".h" || extension == ".cpp" || extension == ".c";
}

}  // namespace

int IncludeChecker::CheckTree(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  int found = 0;
  for (const auto& file : files) found += CheckFile(file, file.lexically_relative(root).generic_string());
  return found;
}

int IncludeChecker::CheckFile(const std::filesystem::path& file, const std::string& path) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::ifstream in(file);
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
