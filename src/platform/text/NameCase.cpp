/*
 * Both functions map unit by unit through the locale-independent towupper, so EqualsNoCase agrees
 * with comparing two FoldCase results without building either string.
 */
#include "platform/text/NameCase.h"

#include "platform/text/CRuntimeText.h"

namespace plat {

std::u16string FoldCase(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = towupper(unit);
  return folded;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (towupper(a[i]) != towupper(b[i])) return false;
  }
  return true;
}

}  // namespace plat
