/*
 * Folds registry names to upper case for comparison, splits key paths into names and checks names
 * against the length and character limits.
 */
#include "platform/RegistryNames.h"

#include <locale.h>
#include <wctype.h>

#include "platform/LastError.h"

namespace plat {

namespace {

// The C.UTF-8 character classes, which know the upper case of the whole Basic
// Multilingual Plane; the plain C locale would only know ASCII.
class UnicodeCase {
 public:
  UnicodeCase() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {}
  ~UnicodeCase() {
    if (locale_) freelocale(locale_);
  }
  UnicodeCase(const UnicodeCase&) = delete;
  UnicodeCase& operator=(const UnicodeCase&) = delete;

  static char16_t AsciiUpper(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
  }

  char16_t Upper(char16_t unit) const {
    // Half of a surrogate pair has no case of its own, so characters beyond the Basic Multilingual
    // Plane stay unfolded.
    if (unit >= 0xD800 && unit < 0xE000) return unit;
    if (!locale_) return AsciiUpper(unit);
    wint_t upper = towupper_l(unit, locale_);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
  }

 private:
  locale_t locale_;
};

const UnicodeCase& Case() {
  static const UnicodeCase unicodeCase;
  return unicodeCase;
}

}  // namespace

std::u16string FoldRegistryName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = Case().Upper(unit);
  return folded;
}

// The names are views into the path, so the caller's text must outlive them. On an error, the
// names before the bad one remain in the list.
LONG SplitRegistryPath(std::u16string_view path, std::vector<std::u16string_view>& names) {
  names.clear();
  // Only one trailing backslash is forgiven: "A\B\" gives A and B, while "A\\" leaves an empty
  // second name and fails.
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
  // The explicit length 2 keeps the NUL in the searched set; a plain literal would end before it.
  return !name.empty() && name.size() <= kMaxRegistryKeyNameLength &&
         name.find_first_of(std::u16string_view(u"\\\0", 2)) == std::u16string_view::npos;
}

// Unlike a key name, a value name may be empty or contain backslashes.
bool IsValidRegistryValueName(std::u16string_view name) {
  return name.size() <= kMaxRegistryValueNameLength &&
         name.find(u'\0') == std::u16string_view::npos;
}

}  // namespace plat
