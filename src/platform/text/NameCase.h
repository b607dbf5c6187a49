#pragma once
// How Windows compares file, module, registry and variable names: without regard to
// letter case.

#include <string>
#include <string_view>

namespace plat {

// The form in which two names compare: every UTF-16 unit mapped to upper case.
// Surrogates and units without a single upper-case unit stay as they are, so that
// "Caf\u00e9" and "CAF\u00c9" name the same thing but U+00DF keeps its form.
std::u16string FoldCase(std::u16string_view name);

bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace plat
