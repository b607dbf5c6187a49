#include "RunFiles.h"

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The most links followed from a name, as the system follows them.
constexpr int kMostLinks = 40;

// The file a value names, "-" being the standard stream `dash` stands for.
fs::path PathOf(const std::string& value, const char* dash) { return value == "-" ? fs::path(dash) : fs::path(value); }

// Where a name that leads to no entry leads: its links followed (a link that leads nowhere
// is written through to the name it holds), its folders' links too.
fs::path NewNameOf(fs::path path) {
  std::error_code error;
  for (int followed = 0; followed < kMostLinks && fs::is_symlink(path, error); ++followed) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::absolute(path).lexically_normal() : resolved;
}

using Inode = std::optional<std::pair<uint64_t, uint64_t>>;

bool SameFile(const Inode& inode, const Inode& other) { return inode && inode == other; }

}  // namespace

std::string RunFiles::Clash::Why() const {
  if (!machine.empty()) {
    return "it is the same file as " + other + ", a file of the machine kept in " + machine +
           " (another name of it): writing it would lose the machine; nothing is written";
  }
  if (otherIsAnOutput) {
    return "it is the same file as the output " + other + ", which the run writes too: nothing is written";
  }
  return "it is the same file as the input " + other + ", which the run reads: nothing is written";
}

RunFiles::RunFiles(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    Identity identity = IdentityOf(PathOf(input, "/proc/self/fd/0"));
    // A new name is no input: it is read as nothing and fails the run there.
    identity.newName.clear();
    inputs_.push_back({input, std::move(identity)});
  }
}

RunFiles::Identity RunFiles::IdentityOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return {};
    return {std::pair<uint64_t, uint64_t>(info.st_dev, info.st_ino), {}};
  }
  return {std::nullopt, NewNameOf(path)};
}

std::optional<RunFiles::Clash> RunFiles::ClashWithWhatTheRunKeeps(const std::string& output,
                                                                    const Identity& identity) const {
  for (const Named& input : inputs_) {
    if (SameFile(identity.inode, input.identity.inode)) return Clash{output, input.name, false, {}};
  }
  for (const Named& file : kept_) {
    if (SameFile(identity.inode, file.identity.inode)) return Clash{output, file.name, false, machine_};
  }
  return std::nullopt;
}

std::optional<RunFiles::Clash> RunFiles::Take(const std::string& output) {
  const Identity identity = IdentityOf(PathOf(output, "/proc/self/fd/1"));
  if (std::optional<Clash> clash = ClashWithWhatTheRunKeeps(output, identity)) return clash;
  for (const Named& taken : outputs_) {
    if (SameFile(identity.inode, taken.identity.inode) ||
        (!identity.newName.empty() && identity.newName == taken.identity.newName)) {
      return Clash{output, taken.name, true, {}};
    }
  }
  outputs_.push_back({output, identity});
  return std::nullopt;
}

std::optional<RunFiles::Clash> RunFiles::KeepOut(const std::vector<fs::path>& files, const fs::path& machine) {
  machine_ = machine.string();
  for (const fs::path& file : files) {
    if (Identity identity = IdentityOf(file); identity.inode) kept_.push_back({file.string(), std::move(identity)});
  }
  for (const Named& taken : outputs_) {
    if (std::optional<Clash> clash = ClashWithWhatTheRunKeeps(taken.name, taken.identity)) return clash;
  }
  return std::nullopt;
}
