#include "IncludeChecker.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"
#include "platform/text/EchoedText.h"

namespace {

bool IsSourceFile(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".h" || extension == ".cpp" || extension == ".c";
}

// An include a line makes: the mark it opens with ('<' or '"') and the header it names.
struct Include {
  char opening;
  std::string header;
};

// The line's include, when it is one: blanks, '#', blanks, "include", blanks, then a header
// name between '<' or '"' and the next '>' or '"'. Read in one pass without recursion, so that
// a line of any length (a source may hold megabytes on one line) costs no stack.
std::optional<Include> IncludeOf(std::string_view line) {
  const auto skipBlanks = [&line] {
    const size_t start = line.find_first_not_of(" \t\v\f\r");
    line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  };
  skipBlanks();
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  skipBlanks();
  constexpr std::string_view kDirective = "include";
  if (!line.starts_with(kDirective)) return std::nullopt;
  line.remove_prefix(kDirective.size());
  skipBlanks();
  if (line.empty() || (line.front() != '<' && line.front() != '"')) return std::nullopt;
  const char opening = line.front();
  line.remove_prefix(1);
  const size_t closing = line.find_first_of(">\"");
  if (closing == 0 || closing == std::string_view::npos) return std::nullopt;
  return Include{opening, std::string(line.substr(0, closing))};
}

// A path as the report shows it: the root as it was given, an entry below it from the root.
std::string ShownPath(const std::filesystem::path& path, const std::filesystem::path& root) {
  return path == root ? root.string() : path.lexically_relative(root).generic_string();
}

}  // namespace

int IncludeChecker::CheckTree(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  // The folders that cannot be read (or read to their end), with why.
  std::vector<std::pair<std::filesystem::path, std::string>> unreadableFolders;
  // Folder by folder, so that one that cannot be read is named and counted while the rest of
  // the tree is still checked; a link is never walked into.
  std::vector<std::filesystem::path> folders = {root};
  while (!folders.empty()) {
    const std::filesystem::path folder = folders.back();
    folders.pop_back();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
      std::error_code kind;
      if (entry->is_directory(kind) && !entry->is_symlink(kind)) {
        folders.push_back(entry->path());
      } else if (IsSourceFile(entry->path()) && !entry->is_directory(kind)) {
        // Every other entry of a source's name is read (a FIFO, a device, a dangling link or
        // a loop of links included): the reader names why one cannot be, and it is counted.
        files.push_back(entry->path());
      }
    }
    if (error) unreadableFolders.emplace_back(folder, error.message());
  }
  std::sort(unreadableFolders.begin(), unreadableFolders.end());
  int found = 0;
  for (const auto& [folder, why] : unreadableFolders) found += Unreadable(ShownPath(folder, root), why);
  std::sort(files.begin(), files.end());
  for (const auto& file : files) found += CheckFile(file, ShownPath(file, root));
  return found;
}

int IncludeChecker::CheckFile(const std::filesystem::path& file, const std::string& path) {
  const plat::HostInputFile::Result read =
      plat::HostInputFile::Read(file, kMostBytes, plat::HostInputFile::Rule::RegularFile);
  if (const std::string why = plat::HostFileRefusal::OfInput(read, {"a source file", kMostBytes}); !why.empty()) {
    return Unreadable(path, why);
  }
  std::istringstream in(std::string(read.bytes.begin(), read.bytes.end()));
  int found = 0;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::optional<Include> include = IncludeOf(line);
    if (!include) continue;
    const std::string fault = include->opening == '"' ? table_.CheckQuoted(path, include->header)
                                                      : table_.CheckAngled(path, include->header);
    if (fault.empty()) continue;
    report_ << plat::ShownText(path) << ':' << number << ": " << plat::ShownText(fault) << '\n';
    ++found;
  }
  return found;
}

int IncludeChecker::Unreadable(const std::string& path, const std::string& why) {
  ++unreadable_;
  errors_ << "layercheck: " << plat::ShownText(path) << ": cannot be read: " << plat::ShownText(why) << '\n';
  return 1;
}
