#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The environment variables of the simulated process. A fresh world has those Windows
// gives every process of the logged-on user (the Windows directory, the user's profile and
// temporary folder) and nothing of the host's environment; names compare without regard
// to case.
class EnvironmentBlock {
 public:
  EnvironmentBlock();

  std::optional<std::u16string> Get(std::u16string_view name) const;
  // Sets a variable, or removes it when `value` is null.
  void Set(std::u16string_view name, std::optional<std::u16string_view> value);

 private:
  mutable std::mutex mutex_;
  // Keyed by the folded name.
  std::map<std::u16string, std::u16string> variables_;
};

}  // namespace plat
