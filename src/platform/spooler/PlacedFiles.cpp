#include "platform/spooler/PlacedFiles.h"

#include <sys/stat.h>
#include <time.h>

namespace plat {

namespace {

int64_t Nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// The time the host stamps a file written now with, at its coarsest: a file's times are
// never past it, and a later write stamps the file with this time or a later one.
int64_t LastTick() {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return 0;
  return Nanoseconds(now);
}

}  // namespace

std::optional<PlacedFiles::Identity> PlacedFiles::IdentityOf(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return Identity{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

void PlacedFiles::Note(const std::filesystem::path& file, const StoredContent& content) {
  const std::optional<Identity> identity = IdentityOf(file);
  if (!identity || identity->size != static_cast<int64_t>(content.size)) return;
  const int64_t tick = LastTick();
  if (identity->modified >= tick || identity->changed >= tick) return;
  StoredContent placed = content;
  placed.source = file;
  files_[file] = {*identity, placed};
}

std::optional<StoredContent> PlacedFiles::Unchanged(const std::filesystem::path& file) const {
  const auto noted = files_.find(file);
  if (noted == files_.end() || IdentityOf(file) != noted->second.first) return std::nullopt;
  return noted->second.second;
}

}  // namespace plat
