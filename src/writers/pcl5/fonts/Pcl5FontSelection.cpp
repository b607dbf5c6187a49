/*
 * Converts between text encodings, PCL symbol-set values and font selection strings. Two functions
 * map an encoding to its set value and a value to its escape. The label conversion scans a
 * selection for its symbol set and its "(s" parameters and joins what it finds into one
 * instruction, while the resident conversion only swaps markers for templates. All of them work on
 * their arguments alone.
 */
#include "writers/pcl5/fonts/Pcl5FontSelection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace pcl5font {
namespace {

constexpr char kSelectionEscape = '\x1B';

struct Pcl5SymbolSetEntry {
  int32_t encoding;
  uint16_t value;
};
// Values are number x 32 + letter - 64: 629 is 19 x 32 + 21, the set 19U. Two encodings may share
// a set, as 20 and 21 do.
constexpr std::array<Pcl5SymbolSetEntry, 22> kPcl5SymbolSets = {{
    {1, 1},     {2, 2},     {3, 621},   {4, 629},   {5, 293},   {6, 180},   {7, 295},   {8, 296},
    {9, 310},   {12, 620},  {14, 306},  {15, 628},  {16, 590},  {17, 619},  {18, 579},  {19, 643},
    {20, 616},  {21, 616},  {22, 584},  {23, 596},  {53, 18540}, {54, 18604},
}};
constexpr Pcl5SymbolSetEntry kPcl5LastSymbolSet = {55, 460};

// The parameter letters of a "(s" selection and the kinds of label font definition they
// become.
constexpr std::array<std::pair<char, int>, 6> kPcl5LabelKinds = {
    {{'p', 2}, {'h', 3}, {'v', 4}, {'s', 5}, {'b', 6}, {'t', 7}}};

void Pcl5ReplaceFirstMarker(std::string& text, std::string_view marker, std::string_view replacement) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), replacement);
}

// The number that ends right before `end` (digits, a sign and a point), read backwards.
std::string Pcl5NumberBefore(std::string_view text, size_t end) {
  // Stays at end when no number stands there, which gives an empty string and so an empty item in
  // the label instruction.
  size_t start = end;
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) != 0 || text[start - 1] == '.' ||
                       text[start - 1] == '-' || text[start - 1] == '+')) {
    --start;
  }
  return std::string(text.substr(start, end - start));
}

// The "1,<value>" items of the selection's symbol set, or none.
std::vector<std::string> Pcl5LabelSymbolSet(std::string_view selection) {
  // Takes the first bracket, so the symbol set counts only when it comes before the "(s"
  // parameters.
  const size_t open = selection.find('(');
  if (open == std::string_view::npos) return {};
  size_t end = selection.find(kSelectionEscape, open + 1);
  if (end == std::string_view::npos) end = selection.size();
  const std::string_view set = selection.substr(open + 1, end - open - 1);
  if (set.size() < 2 || std::isalpha(static_cast<unsigned char>(set.back())) == 0) return {};
  const std::string_view digits = set.substr(0, set.size() - 1);
  // This also turns away a parameter list taken for a set: "(s3T" leaves "s3", which is not all
  // digits. At most five digits, and at least one from the size test above, keep std::stol from
  // throwing.
  if (digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return {};
  }
  const long number = std::stol(std::string(digits));
  const int letter = std::toupper(static_cast<unsigned char>(set.back()));
  // For "(10U" this is 10 x 32 + 85 - 64 = 341, giving the items 1 and 341.
  return {"1", std::to_string(number * 32 + letter - 64)};
}

}  // namespace

uint16_t SymbolSetValue(int32_t encoding) {
  for (const Pcl5SymbolSetEntry& entry : kPcl5SymbolSets) {
    if (entry.encoding == encoding) return entry.value;
  }
  return encoding == kPcl5LastSymbolSet.encoding ? kPcl5LastSymbolSet.value : 0;
}

std::string SymbolSetCommand(uint16_t value) {
  std::string command = "\x1B(" + std::to_string(value / 32);
  // Reverses the formula of the table: 629 gives 629 / 32 = 19 and 629 % 32 + 64 = 85, the letter
  // U.
  command += static_cast<char>(value % 32 + 64);
  return command;
}

// A selection of ESC "(10U" ESC "(s1p12v0s3b4148T" becomes "SD1,341,2,1,4,12,5,0,6,3,7,4148".
std::string PclSelectionToLabelFont(std::string_view selection) {
  std::vector<std::string> items = Pcl5LabelSymbolSet(selection);
  const size_t parameters = selection.find("(s");
  if (parameters != std::string_view::npos) {
    std::vector<std::pair<size_t, int>> found;
    for (const auto& [letter, kind] : kPcl5LabelKinds) {
      // Starts after "(s", so that its own s is not taken for the style parameter.
      for (size_t at = parameters + 2; at < selection.size(); ++at) {
        // The letter that ends a PCL escape is a capital, so both cases count. The break keeps
        // only the first parameter of each kind.
        if (std::tolower(static_cast<unsigned char>(selection[at])) == letter) {
          found.emplace_back(at, kind);
          break;
        }
      }
    }
    // The letters were looked up kind by kind; sorting by position brings back the order of the
    // selection.
    std::sort(found.begin(), found.end());
    for (const auto& [at, kind] : found) {
      items.push_back(std::to_string(kind));
      items.push_back(Pcl5NumberBefore(selection, at));
    }
  }
  // Items joined by commas only, so that a selection without a symbol set still gives a
  // well-formed instruction.
  std::string result = "SD";
  for (size_t i = 0; i < items.size(); ++i) result += (i == 0 ? "" : ",") + items[i];
  return result;
}

std::string ResidentSelectionTemplate(std::string_view selection) {
  std::string text(selection);
  // No template contains a marker, so the order of the three replacements does not matter, and a
  // selection without markers comes back unchanged.
  Pcl5ReplaceFirstMarker(text, "#HEIGHT", "%f25 2/A+25/i25*100/%F2");
  Pcl5ReplaceFirstMarker(text, "#WIDTH", "%f12000 25 2/A+25/i25*/%F2");
  Pcl5ReplaceFirstMarker(text, "#PITCH", "%f12000 25 2/A+25/i25*/%F2");
  return text;
}

}  // namespace pcl5font
