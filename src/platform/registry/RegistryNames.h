#pragma once
// Naming rules of the registry: how key and value names compare, how a key path splits
// into names, and the limits that keep every tree saveable and loadable.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

inline constexpr size_t kMaxRegistryKeyNameLength = 255;
inline constexpr size_t kMaxRegistryValueNameLength = 16383;
// Levels of keys below a predefined key.
inline constexpr uint32_t kMaxRegistryKeyDepth = 512;

// Splits a key path into its names. An empty path has no names; one trailing backslash is
// allowed. Answers ERROR_SUCCESS, ERROR_BAD_PATHNAME for an empty name inside the path
// (leading or doubled backslash) and ERROR_INVALID_PARAMETER for a name that is not a
// valid key name (IsValidRegistryKeyName).
[[nodiscard]] LONG SplitRegistryPath(std::u16string_view path, std::vector<std::u16string_view>& names);

// A key name as found in a stored tree: not empty, not too long, without a backslash or a
// null character.
bool IsValidRegistryKeyName(std::u16string_view name);

// A value name: any text without a null character, up to kMaxRegistryValueNameLength.
bool IsValidRegistryValueName(std::u16string_view name);

}  // namespace plat
