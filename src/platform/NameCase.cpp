#include "platform/NameCase.h"

#include <locale.h>
#include <wctype.h>

namespace plat {

namespace {

// The C.UTF-8 character classes know the upper case of the whole Basic Multilingual
// Plane; the plain C locale would only know ASCII.
class UnicodeCase {
 public:
  UnicodeCase() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {}
  ~UnicodeCase() {
    if (locale_) freelocale(locale_);
  }
  UnicodeCase(const UnicodeCase&) = delete;
  UnicodeCase& operator=(const UnicodeCase&) = delete;

  char16_t Upper(char16_t unit) const {
    if (unit >= 0xD800 && unit < 0xE000) return unit;
    if (!locale_) return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 0x20) : unit;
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

std::u16string FoldCase(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = Case().Upper(unit);
  return folded;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Case().Upper(a[i]) != Case().Upper(b[i])) return false;
  }
  return true;
}

}  // namespace plat
