#include "platform/files/FileSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text/NameCase.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// Seconds between 1601-01-01 (FILETIME's epoch) and 1970-01-01.
constexpr uint64_t kEpochDifferenceSeconds = 11644473600ull;

FILETIME ToFileTime(const timespec& time) {
  uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + kEpochDifferenceSeconds) * 10000000ull +
                   static_cast<uint64_t>(time.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// '*' matches any run of characters, '?' one character; letters compare without case.
bool MatchesFolded(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// A pattern ending in ".*" also matches names without an extension ("*.*" matches all).
bool Matches(std::u16string_view foldedPattern, std::u16string_view name) {
  std::u16string folded = FoldCase(name);
  if (MatchesFolded(foldedPattern, folded)) return true;
  return foldedPattern.ends_with(u".*") &&
         MatchesFolded(foldedPattern.substr(0, foldedPattern.size() - 2), folded);
}

std::optional<WIN32_FIND_DATAW> Describe(const fs::path& hostPath, std::u16string_view name) {
  struct stat info {};
  if (name.size() >= MAX_PATH || stat(hostPath.c_str(), &info) != 0) return std::nullopt;
  WIN32_FIND_DATAW entry{};
  bool directory = S_ISDIR(info.st_mode);
  entry.dwFileAttributes = directory                    ? FILE_ATTRIBUTE_DIRECTORY
                           : (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL
                                                        : FILE_ATTRIBUTE_READONLY;
  entry.ftCreationTime = ToFileTime(info.st_ctim);
  entry.ftLastAccessTime = ToFileTime(info.st_atim);
  entry.ftLastWriteTime = ToFileTime(info.st_mtim);
  uint64_t size = directory ? 0 : static_cast<uint64_t>(info.st_size);
  entry.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  entry.nFileSizeLow = static_cast<DWORD>(size);
  std::copy(name.begin(), name.end(), entry.cFileName);
  return entry;
}

}  // namespace

std::shared_ptr<FileSearch> FileSearch::Start(const HostLocation& directory,
                                              std::u16string_view pattern) {
  std::u16string foldedPattern = FoldCase(pattern);
  std::vector<std::pair<std::u16string, fs::path>> names;
  if (!directory.windowsPath.Components().empty()) {
    names.emplace_back(u".", directory.hostPath);
    names.emplace_back(u"..", directory.hostPath);
  }
  std::error_code error;
  for (const fs::directory_entry& item : fs::directory_iterator(directory.hostPath, error)) {
    names.emplace_back(FromUtf8(item.path().filename().string()), item.path());
  }
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return FoldCase(a.first) < FoldCase(b.first);
  });

  auto search = std::make_shared<FileSearch>();
  for (const auto& [name, hostPath] : names) {
    if (!Matches(foldedPattern, name)) continue;
    if (std::optional<WIN32_FIND_DATAW> entry = Describe(hostPath, name)) {
      search->entries_.push_back(*entry);
    }
  }
  return search;
}

bool FileSearch::Next(WIN32_FIND_DATAW& entry) {
  if (entries_.empty()) return false;
  entry = entries_.front();
  entries_.pop_front();
  return true;
}

}  // namespace plat
