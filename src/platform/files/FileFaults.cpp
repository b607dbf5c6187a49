/*
 * Keeps the armed faults, the free-space allowance and the open hook under one mutex. File calls
 * use them up through Take and Reserve, so asking changes the state, while Pending and LimitsSpace
 * only look.
 */
#include "platform/files/FileFaults.h"

#include <algorithm>
#include <utility>

namespace plat {

void FileFaults::Fail(Kind kind, uint32_t count, uint32_t skip) {
  std::lock_guard lock(mutex_);
  plans_[static_cast<size_t>(kind)] = count == 0 ? Plan{} : Plan{skip, count};
}

bool FileFaults::Pending(Kind kind) const {
  std::lock_guard lock(mutex_);
  return plans_[static_cast<size_t>(kind)].count != 0;
}

bool FileFaults::Take(Kind kind) {
  std::lock_guard lock(mutex_);
  Plan& plan = plans_[static_cast<size_t>(kind)];
  if (plan.count == 0) return false;
  // With skip 2 and count 1, two calls pass, the third fails and the fourth passes again.
  if (plan.skip != 0) {
    --plan.skip;
    return false;
  }
  --plan.count;
  return true;
}

void FileFaults::SetFreeSpace(std::optional<uint64_t> bytes) {
  std::lock_guard lock(mutex_);
  freeSpace_ = bytes;
}

bool FileFaults::LimitsSpace() const {
  std::lock_guard lock(mutex_);
  return freeSpace_.has_value();
}

uint64_t FileFaults::Reserve(uint64_t growth) {
  std::lock_guard lock(mutex_);
  if (!freeSpace_) return growth;
  // With 100 bytes free, a growth of 150 is granted 100 and the next one 0.
  const uint64_t granted = std::min(growth, *freeSpace_);
  *freeSpace_ -= granted;
  return granted;
}

void FileFaults::BeforeOpen(OpenHook hook) {
  std::lock_guard lock(mutex_);
  openHook_ = hook ? std::make_shared<const OpenHook>(std::move(hook)) : nullptr;
}

void FileFaults::Opening(std::u16string_view windowsPath, std::string_view mode) {
  static thread_local bool running = false;
  std::shared_ptr<const OpenHook> hook;
  {
    std::lock_guard lock(mutex_);
    // The shared copy keeps the hook alive and lets it run unlocked, so it may call this object,
    // even to replace itself.
    hook = openHook_;
  }
  if (hook == nullptr || running) return;
  running = true;
  // Clears the flag even when the hook throws.
  struct Done {
    ~Done() { running = false; }
  } done;
  (*hook)(windowsPath, mode);
}

}  // namespace plat
