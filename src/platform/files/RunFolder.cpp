#include "platform/files/RunFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/HostEntryKind.h"
#include "platform/files/HostFileIo.h"
#include "platform/files/HostInputFile.h"
#include "platform/system/InterruptCleanup.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// A run's sweep can hold a new folder only in the moment between its making and its
// locking, and removes none before it is marked; a run of a build that swept by name alone
// removes it then, and it is made again.
constexpr int kAttemptsToHold = 100;

// A descriptor of the folder itself (a link is never followed), locked; -1 when it cannot
// be opened, or when another process holds it and `wait` is false.
int LockFolder(const fs::path& folder, bool wait) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return -1;
  int locked = -1;
  do {
    locked = ::flock(descriptor, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return descriptor;
  (void)::close(descriptor);
  return -1;
}

bool IsOfAKind(const std::string& name) {
  return name.rfind(RunFolder::kWorldKind, 0) == 0 || name.rfind(RunFolder::kWorkKind, 0) == 0;
}

constexpr std::string_view kRemovingInfix = ".removing-";

// Whether the name is one a run gives its folder: a kind, a purpose of lower-case words each
// followed by '-' (none for a world), and six letters or digits; a removal cut short renamed
// it with ".removing-" and a process id after that.
bool IsRunFolderName(std::string_view name) {
  if (const size_t removing = name.rfind(kRemovingInfix); removing != std::string_view::npos) {
    const std::string_view pid = name.substr(removing + kRemovingInfix.size());
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    name = name.substr(0, removing);
  }
  const std::string_view kind = name.starts_with(RunFolder::kWorldKind) ? RunFolder::kWorldKind : RunFolder::kWorkKind;
  constexpr size_t kUnique = RunFolder::kUniqueLetters;
  if (!name.starts_with(kind) || name.size() < kind.size() + kUnique) return false;
  const std::string_view purpose = name.substr(kind.size(), name.size() - kind.size() - kUnique);
  const std::string_view unique = name.substr(name.size() - kUnique);
  const bool purposeOfWords =
      (kind == RunFolder::kWorkKind || purpose.empty()) && (purpose.empty() || purpose.back() == '-') &&
      std::all_of(purpose.begin(), purpose.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
  return purposeOfWords && std::all_of(unique.begin(), unique.end(), RunFolder::IsUniqueLetter);
}

// The entries at the top of the folder that are not the run's own (nor its mark), sorted.
std::vector<std::string> EntriesNotTheRuns(const fs::path& folder, const RunFolder::OwnEntry& isOwn) {
  std::vector<std::string> others;
  const std::string folderName = folder.filename().string();
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name != RunFolder::kMarkName && !isOwn(folderName, name)) others.push_back(name);
  }
  std::sort(others.begin(), others.end());
  return others;
}

std::string NamesListed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Removes the run's own entries at the top of its folder, then its mark: the folder stays,
// holding what the run did not make, and is no run's folder any more. Done whole, as Remove.
void RemoveTheRunsOwn(const fs::path& folder, const std::vector<std::string>& others) {
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  std::vector<fs::path> own;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name != RunFolder::kMarkName && std::find(others.begin(), others.end(), name) == others.end()) {
      own.push_back(entry->path());
    }
  }
  // Each under its own name, and the mark only once they all went, so that a sweep cut
  // short leaves entries the next one still knows as the run's, beside the mark.
  bool allWent = true;
  for (const fs::path& entry : own) {
    std::error_code failed;
    (void)fs::remove_all(entry, failed);
    allWent = allWent && !failed;
  }
  if (allWent) (void)fs::remove(folder / RunFolder::kMarkName, error);
}

// Writes the mark of the folder open on `folder` into `path`, its mark file.
int WriteMark(const fs::path& path, int folder) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) return errno;
  const std::string mark = RunFolder::MarkOf(status.st_dev, status.st_ino);
  return WriteWholeHostFile(path, std::span(reinterpret_cast<const uint8_t*>(mark.data()), mark.size()));
}

// Whether the folder open on `lock` is the run's user's: another user's run left it, which
// only that user removes (what it holds, another user may change under the removal).
bool IsTheUsersOwn(int lock) {
  struct stat status {};
  return ::fstat(lock, &status) == 0 && status.st_uid == ::geteuid();
}

// Whether the folder, held by `lock`, carries its own mark.
bool CarriesItsMark(const fs::path& folder, int lock) {
  const HostInputFile::Result mark =
      HostInputFile::Read(folder / RunFolder::kMarkName, RunFolder::kMarkLimit, HostInputFile::Rule::RegularFile);
  return mark.refusal == HostInputFile::Refusal::None && RunFolder::IsMarkOf(mark.bytes, lock);
}

}  // namespace

RunFolder::RunFolder(const fs::path& base, std::string_view name) {
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == kAttemptsToHold) {
      error_ = EAGAIN;
      return;
    }
    std::string pattern = (base / (std::string(name) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      error_ = errno;
      return;
    }
    // Waits out a sweep that holds the new folder for a moment: it finds no mark, and
    // passes it by.
    lock_ = LockFolder(pattern, true);
    if (lock_ >= 0 && PathNamesOpenFile(pattern, lock_)) {
      if (const int error = WriteMark(fs::path(pattern) / kMarkName, lock_); error != 0) {
        (void)::close(std::exchange(lock_, -1));
        Remove(pattern);
        error_ = error;
        return;
      }
      path_ = std::move(pattern);
    } else if (lock_ >= 0) {
      (void)::close(std::exchange(lock_, -1));
    }
  }
}

RunFolder::RunFolder(RunFolder&& other) noexcept
    : path_(std::move(other.path_)), lock_(std::exchange(other.lock_, -1)), error_(other.error_) {}

RunFolder& RunFolder::operator=(RunFolder&& other) noexcept {
  if (this != &other) {
    if (lock_ >= 0) (void)::close(lock_);
    path_ = std::move(other.path_);
    lock_ = std::exchange(other.lock_, -1);
    error_ = other.error_;
  }
  return *this;
}

RunFolder::~RunFolder() {
  if (lock_ >= 0) (void)::close(lock_);
}

RunFolder::Sweep RunFolder::RemoveThoseOfEndedRuns(const fs::path& base, const OwnEntry& isOwn) {
  std::vector<fs::path> candidates;
  std::error_code error;
  for (fs::directory_iterator entry(base, error), end; !error && entry != end; entry.increment(error)) {
    if (IsOfAKind(entry->path().filename().string())) candidates.push_back(entry->path());
  }
  Sweep sweep;
  for (const fs::path& folder : candidates) {
    const int lock = LockFolder(folder, false);
    if (lock < 0) continue;
    if (IsTheUsersOwn(lock) && CarriesItsMark(folder, lock) && PathNamesOpenFile(folder, lock)) {
      const std::vector<std::string> others = EntriesNotTheRuns(folder, isOwn);
      if (!IsRunFolderName(folder.filename().string())) {
        sweep.kept.push_back(folder.string() + ", the folder of a run that ended, was kept: its name is not one a run "
                             "gives its folder, so it was renamed since; remove it once you no longer need it");
      } else if (!others.empty()) {
        RemoveTheRunsOwn(folder, others);
        sweep.kept.push_back(folder.string() + ", the folder of a run that ended, was kept with what the run did not "
                             "make there (" + NamesListed(others) + "); the run's own files in it were removed");
      } else if (Remove(folder)) {
        ++sweep.removed;
      }
    }
    (void)::close(lock);
  }
  return sweep;
}

bool RunFolder::Remove(const fs::path& folder) {
  // Done whole: an interruption that comes meanwhile waits for it. The folder is renamed
  // away first, so the interruption's own removal of it would find nothing by its name and
  // end the process with the renamed folder half removed.
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  return InterruptCleanup::RemovePath(folder, std::string(kMarkName));
}

std::string RunFolder::MarkOf(uint64_t device, uint64_t inode) {
  return "z410 run folder " + std::to_string(device) + " " + std::to_string(inode) + "\n";
}

bool RunFolder::IsMarkOf(std::span<const uint8_t> bytes, int folder) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) return false;
  const std::string mark = MarkOf(status.st_dev, status.st_ino);
  return std::equal(bytes.begin(), bytes.end(), mark.begin(), mark.end());
}

}  // namespace plat
