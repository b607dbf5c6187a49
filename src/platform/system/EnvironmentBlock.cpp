/*
 * Keeps the variables in one mutex-guarded map keyed by folded name, which the constructor fills
 * through the same Set that later callers use.
 */
#include "platform/system/EnvironmentBlock.h"

#include "platform/system/SystemFolders.h"
#include "platform/text/NameCase.h"

namespace plat {

EnvironmentBlock::EnvironmentBlock() {
  Set(u"SystemRoot", kWindowsDirectory);
  Set(u"windir", kWindowsDirectory);
  Set(u"USERPROFILE", kUserProfileDirectory);
  Set(u"TEMP", kUserTempDirectory);
  Set(u"TMP", kUserTempDirectory);
}

std::optional<std::u16string> EnvironmentBlock::Get(std::u16string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = variables_.find(FoldCase(name));
  if (it == variables_.end()) return std::nullopt;
  // Copied while the lock is held, so a later Set cannot alter the caller's string.
  return it->second;
}

void EnvironmentBlock::Set(std::u16string_view name, std::optional<std::u16string_view> value) {
  std::lock_guard lock(mutex_);
  if (value) {
    // An empty value is stored, not removed: Get then answers an empty string, not nullopt.
    variables_.insert_or_assign(FoldCase(name), std::u16string(*value));
  } else {
    variables_.erase(FoldCase(name));
  }
}

}  // namespace plat
