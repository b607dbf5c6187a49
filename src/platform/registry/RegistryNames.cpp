/*
 * Cuts paths at backslashes into views of the caller's text, which must outlive them, and checks
 * each name on the way. Names found before an error stay in the list.
 */
#include "platform/registry/RegistryNames.h"

#include "platform/system/LastError.h"

namespace plat {

LONG SplitRegistryPath(std::u16string_view path, std::vector<std::u16string_view>& names) {
  names.clear();
  // Only one is dropped: "\" becomes the empty path, while "A\\" still ends in an empty name and
  // fails.
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return ERROR_SUCCESS;
  while (true) {
    size_t end = path.find(u'\\');
    std::u16string_view name = path.substr(0, end);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (!IsValidRegistryKeyName(name)) return ERROR_INVALID_PARAMETER;
    names.push_back(name);
    if (end == std::u16string_view::npos) return ERROR_SUCCESS;
    path.remove_prefix(end + 1);
  }
}

bool IsValidRegistryKeyName(std::u16string_view name) {
  // The explicit length keeps the null character in the search set.
  return !name.empty() && name.size() <= kMaxRegistryKeyNameLength &&
         name.find_first_of(std::u16string_view(u"\\\0", 2)) == std::u16string_view::npos;
}

bool IsValidRegistryValueName(std::u16string_view name) {
  return name.size() <= kMaxRegistryValueNameLength &&
         name.find(u'\0') == std::u16string_view::npos;
}

}  // namespace plat
