#include "platform/files/RunOutputs.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <string>
#include <utility>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostsOwnFolder.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

std::atomic<RunOutputs*> openHolder{nullptr};

bool IsRegularFile(const fs::path& file) {
  struct stat info {};
  return lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The descriptors the held outputs may keep open: a quarter of what the process may open,
// so that the run's own work (its modules, its pipes, the programs it starts) never lacks one.
int DescriptorBudget() {
  constexpr int kLeast = 8;
  constexpr rlim_t kMost = 1 << 20;
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kLeast;
  const rlim_t open = limit.rlim_cur == RLIM_INFINITY ? kMost : std::min(limit.rlim_cur, kMost);
  return std::max(kLeast, static_cast<int>(open / 4));
}

}  // namespace

RunOutputs::RunOutputs(HostOutputFile::TemporaryRecord record) : record_(std::move(record)) {
  [[maybe_unused]] RunOutputs* const before = openHolder.exchange(this);
  assert(before == nullptr && "one run's outputs are held at a time");
}

RunOutputs::~RunOutputs() {
  openHolder.store(nullptr);
  RemoveWhatWasMade();
}

RunOutputs* RunOutputs::Open() { return openHolder.load(); }

HostOutputFile::TemporaryRecord RunOutputs::Record() {
  RunOutputs* const run = Open();
  return run == nullptr ? HostOutputFile::TemporaryRecord() : run->record_;
}

void RunOutputs::Hold(std::unique_ptr<PendingOutput> output) {
  const std::lock_guard lock(mutex_);
  if (descriptorsHeld_ + output->DescriptorsHeld() > DescriptorBudget()) ParkLocked(*output);
  descriptorsHeld_ += output->DescriptorsHeld();
  held_.push_back(std::move(output));
}

void RunOutputs::ParkLocked(PendingOutput& output) {
  if (!parking_) parking_.emplace("held-");
  if (parking_->Path().empty()) return;
  // An output that cannot be parked (the temporary folder full, say) keeps its descriptors:
  // the run then meets the limit on open files only if it holds that many more.
  static_cast<void>(output.Park(parking_->Path() / std::to_string(held_.size())));
}

void RunOutputs::DropHeldLocked() {
  held_.clear();
  descriptorsHeld_ = 0;
  parking_.reset();
}

void RunOutputs::RemoveWithTheRun(const fs::path& file) {
  if (RunOutputs* const run = Open()) {
    const std::lock_guard lock(run->mutex_);
    run->removals_.push_back(file);
  } else if (IsRegularFile(file)) {
    unlink(file.c_str());
  }
}

int RunOutputs::MakeFolders(const fs::path& folder) {
  RunOutputs* const run = Open();
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    int error = 0;
    // An interruption removes the folder where it is still empty: its outputs were never
    // committed, and a file a user put there meanwhile keeps it.
    InterruptCleanup::Registration removal = InterruptCleanup::RemoveEmptyFolderOnInterruptAsMade([&] {
      if (mkdir(prefix.c_str(), HostsOwnFolder::IsOne(prefix) ? HostsOwnFolder::kMode : 0777) == 0) return prefix;
      error = errno;
      return fs::path();
    });
    if (error == 0) {
      if (run == nullptr) continue;
      const std::lock_guard lock(run->mutex_);
      run->madeFolders_.push_back({prefix, std::move(removal)});
    } else if (error != EEXIST) {
      return error;
    }
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

fs::path RunOutputs::Holding(const fs::path& file) {
  RunOutputs* const run = Open();
  if (run == nullptr) return file;
  const std::lock_guard lock(run->mutex_);
  const auto newest = std::find_if(run->held_.rbegin(), run->held_.rend(),
                                   [&](const std::unique_ptr<PendingOutput>& held) { return held->File() == file; });
  return newest == run->held_.rend() ? file : (*newest)->Readable();
}

RunOutputs::Result RunOutputs::Commit() {
  const std::lock_guard lock(mutex_);
  Result result = ReserveLocked();
  if (result.error == 0) {
    // Done whole: an interruption finds every output committed, or none. The renames take
    // only leaf locks (the world's faults), which no thread holds while it waits for this.
    const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
    for (const std::unique_ptr<PendingOutput>& held : held_) {
      result.error = held->Put();
      if (result.error != 0) {
        result.file = held->File();
        break;
      }
    }
    // The folders made hold what was committed into them: the user's from now on.
    if (result.error == 0) madeFolders_.clear();
  }
  DropHeldLocked();
  if (result.error != 0) return result;
  for (const fs::path& file : std::exchange(removals_, {})) {
    if (IsRegularFile(file)) unlink(file.c_str());
  }
  return result;
}

RunOutputs::Result RunOutputs::ReserveLocked() {
  for (const std::unique_ptr<PendingOutput>& held : held_) {
    if (const int error = held->Reserve(); error != 0) return {error, held->File()};
  }
  return {};
}

void RunOutputs::RemoveWhatWasMade() {
  const std::lock_guard lock(mutex_);
  DropHeldLocked();
  removals_.clear();
  for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) rmdir(folder->path.c_str());
  madeFolders_.clear();
}

}  // namespace plat
