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

}  // namespace

std::string RunFiles::Clash::Why() const {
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

std::optional<RunFiles::Clash> RunFiles::Take(const std::string& output) {
  const Identity identity = IdentityOf(PathOf(output, "/proc/self/fd/1"));
  const auto same = [&identity](const Named& other) {
    return (identity.inode && identity.inode == other.identity.inode) ||
           (!identity.newName.empty() && identity.newName == other.identity.newName);
  };
  for (const Named& input : inputs_) {
    if (same(input)) return Clash{output, input.name, false};
  }
  for (const Named& taken : outputs_) {
    if (same(taken)) return Clash{output, taken.name, true};
  }
  outputs_.push_back({output, identity});
  return std::nullopt;
}
