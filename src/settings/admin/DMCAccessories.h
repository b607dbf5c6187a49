#pragma once

#include <string_view>

class MPersistentObject;

// The part numbers of the output accessories the administrator names, and the one the
// physical settings hold.
namespace dmc {

inline constexpr std::string_view kStackerN6201 = "N6201";
inline constexpr std::string_view kMailboxN6202 = "N6202";
inline constexpr std::string_view kStackerM5101 = "M5101";
inline constexpr std::string_view kStackerM5102 = "M5102";
inline constexpr std::string_view kStaplerM5103 = "M5103";

// True when the administrator's word is the part number, character for character.
bool IsPart(std::u16string_view word, std::string_view part);

// The whole text of the tree's accessory output bins; empty when the tree has none.
std::string_view InstalledAccessory(MPersistentObject* tree);

}  // namespace dmc
