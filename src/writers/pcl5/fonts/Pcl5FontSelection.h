#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The PCL 5 writer's font selection texts that do not depend on the printer's state.
namespace pcl5font {

// The PCL symbol-set value of a text encoding (the set's number x 32 + its letter - 64),
// the same as the PCL XL writer's; 0 for an encoding without one.
uint16_t SymbolSetValue(int32_t encoding);
// The PCL escape that selects a symbol-set value: ESC "(" number letter.
std::string SymbolSetCommand(uint16_t value);
// A PCL font selection turned into a vector-language label font definition: "SD" with
// "1,<set>" when the selection names a symbol set, then kind and value of each of spacing
// (2), pitch (3), height (4), style (5), stroke weight (6) and typeface (7) in the order
// the selection gives them, all separated by commas.
std::string PclSelectionToLabelFont(std::string_view selection);
// A selection with its first "#HEIGHT", "#WIDTH" and "#PITCH" made the templates that
// compute them from the character height (register A).
std::string ResidentSelectionTemplate(std::string_view selection);

}  // namespace pcl5font
