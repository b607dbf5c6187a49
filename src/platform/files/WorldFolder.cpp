#include "platform/files/WorldFolder.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

// The root of the world's files inside its folder.
constexpr std::string_view kRootName = "machine";

}  // namespace

fs::path WorldFolder::DefaultBase() {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  return error ? fs::path("/tmp") : base;
}

WorldFolder::WorldFolder() : WorldFolder(DefaultBase()) {}

WorldFolder::WorldFolder(const fs::path& base) {
  // Made and registered in one step that an interruption cannot split. No deferral holds
  // an interruption off here: the world's lock is held while its areas are made, and a
  // deferred step may wait for it.
  removal_ = InterruptCleanup::RemoveOnInterruptAsMade(
      [this, &base] {
        held_ = RunFolder(base, RunFolder::kWorldKind);
        return held_.Path();
      },
      std::string(RunFolder::kMarkName));
  path_ = held_.Path();
  if (path_.empty()) {
    throw std::runtime_error(held_.Error() == EAGAIN
                                 ? "cannot hold a new file sandbox in " + base.string()
                                 : "cannot create the file sandbox in " + base.string() + ": " +
                                       std::generic_category().message(held_.Error()));
  }
  root_ = path_ / kRootName;
  std::error_code error;
  if (!fs::create_directory(root_, error)) {
    const std::string why = error.message();
    RunFolder::Remove(path_);
    throw std::runtime_error("cannot create the file sandbox in " + path_.string() + ": " + why);
  }
}

WorldFolder::~WorldFolder() {
  // The folder holds only what the world made; mounted host directories are reached by
  // mapping, never by a link inside it, so removing it leaves them alone.
  RunFolder::Remove(path_);
  removal_.Release();
}

bool WorldFolder::MakeFolders(const fs::path& folder) const {
  const fs::path below = folder.lexically_relative(root_);
  if (below.empty() || *below.begin() == "..") return false;
  fs::path made = root_;
  bool any = false;
  for (const fs::path& name : below) {
    made /= name;
    std::error_code error;
    // One level at a time: a parent that went (the root too) is not made again.
    if (fs::create_directory(made, error)) {
      any = true;
    } else if (error) {
      return any;
    }
  }
  return any;
}

bool WorldFolder::IsOwnEntry(std::string_view name) {
  if (name == kRootName) return true;
  if (!name.starts_with(kRootName) || !name.substr(kRootName.size()).starts_with('.')) return false;
  const std::string_view rest = name.substr(kRootName.size() + 1);
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || rest.size() != dash + 1 + RunFolder::kUniqueLetters) return false;
  return std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dash),
                     [](char c) { return c >= 'a' && c <= 'z'; }) &&
         std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(dash + 1), rest.end(), RunFolder::IsUniqueLetter);
}

RunFolder::Sweep WorldFolder::RemoveThoseOfEndedRuns(const fs::path& base) {
  // What a work folder holds is its work's, named by it: all of it is the run's.
  return RunFolder::RemoveThoseOfEndedRuns(base, [](std::string_view folder, std::string_view entry) {
    return !folder.starts_with(RunFolder::kWorldKind) || IsOwnEntry(entry);
  });
}

RunFolder::Sweep WorldFolder::RemoveThoseOfEndedRuns() { return RemoveThoseOfEndedRuns(DefaultBase()); }

}  // namespace plat
