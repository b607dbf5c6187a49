/*
 * Lists the entries of one host directory that match a Windows wildcard pattern. Start reads the
 * directory once, keeps the names whose folded form matches and sorts them by that form. Next then
 * walks the kept names and asks the host about each one only as it is handed out, so sizes and
 * times are those of that moment. A position that only moves forward is what changes between
 * calls.
 */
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

// Second 0 with 0 nanoseconds, for example, gives 116444736000000000 ticks of 100 ns, stored as
// high 0x019DB1DE and low 0xD53E8000.
FILETIME ToFileTime(const timespec& time) {
  uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + kEpochDifferenceSeconds) * 10000000ull +
                   static_cast<uint64_t>(time.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// '*' matches any run of characters, '?' one character; letters compare without case.
bool MatchesFolded(std::u16string_view pattern, std::u16string_view name) {
  // Only the latest '*' is remembered: on a mismatch it takes one more character and matching
  // resumes after it. With "a*c" and "abcc" the star first takes nothing, then "b", then "bc", and
  // the last 'c' ends both.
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
bool Matches(std::u16string_view foldedPattern, std::u16string_view folded) {
  if (MatchesFolded(foldedPattern, folded)) return true;
  return foldedPattern.ends_with(u".*") &&
         MatchesFolded(foldedPattern.substr(0, foldedPattern.size() - 2), folded);
}

std::optional<WIN32_FIND_DATAW> Describe(const fs::path& hostPath, std::u16string_view name) {
  struct stat info {};
  // cFileName has room for MAX_PATH units with the NUL, so longer names are left out. stat follows
  // links, so a link whose target is gone is left out too.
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
  const std::u16string foldedPattern = FoldCase(pattern);
  // Each match with its folded name, the sort key.
  std::vector<std::pair<std::u16string, Match>> found;
  const auto consider = [&](std::u16string name, std::string hostName) {
    std::u16string folded = FoldCase(name);
    if (Matches(foldedPattern, folded)) found.emplace_back(std::move(folded), Match{std::move(name), std::move(hostName)});
  };
  // A drive or share root lists neither dot entry; elsewhere both still have to match the pattern.
  if (!directory.windowsPath.Components().empty()) {
    consider(u".", {});
    consider(u"..", {});
  }
  std::error_code error;
  // A directory that cannot be opened gives an empty range through `error`, not an exception.
  for (const fs::directory_entry& item : fs::directory_iterator(directory.hostPath, error)) {
    std::string hostName = item.path().filename().string();
    std::u16string name = FromUtf8(hostName);
    consider(std::move(name), std::move(hostName));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::shared_ptr<FileSearch> search(new FileSearch(directory.hostPath));
  search->matches_.reserve(found.size());
  for (auto& [folded, match] : found) search->matches_.push_back(std::move(match));
  return search;
}

bool FileSearch::Next(WIN32_FIND_DATAW& entry) {
  while (next_ < matches_.size()) {
    // The position moves on before the entry is described, so one that has vanished is not tried
    // again.
    const Match& match = matches_[next_++];
    const fs::path hostPath = match.hostName.empty() ? directory_ : directory_ / match.hostName;
    if (std::optional<WIN32_FIND_DATAW> described = Describe(hostPath, match.name)) {
      entry = *described;
      return true;
    }
  }
  return false;
}

}  // namespace plat
