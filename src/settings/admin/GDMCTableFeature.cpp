/*
 * Carries out the import and export that table-driven features share, as a fixed order of steps
 * that derived classes override one by one. An import checks that it applies, finds the attribute,
 * reads the word, sets and records the value, and ends in AfterImport; an export finds the
 * attribute, tries the words of its value and ends in AfterExport. The two number helpers serve
 * features whose words are numbers rather than rows.
 */
#include "settings/admin/GDMCTableFeature.h"

#include <string>

#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

// The narrow and wide buffers of number conversions.
constexpr size_t kNumberCapacity = 63;
// Far beyond every 16-bit value, and far from overflowing while digits are taken.
constexpr int64_t kNumberLimit = int64_t{1} << 40;

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Leading blanks, an optional sign, then digits up to the first other character; a
// number beyond the limit stays at the limit so that every range refuses it.
std::optional<int64_t> ParseDecimal(std::string_view text) {
  // For example, "  -12x" gives -12, while "-" and "abc" give none rather than 0.
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const size_t firstDigit = at;
  int64_t number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // The test comes before the multiplication, so the number can end up to about ten times above
    // the limit, which 64 bits still hold easily.
    if (number < kNumberLimit) number = number * 10 + (text[at] - '0');
  }
  if (at == firstDigit) return std::nullopt;
  return negative ? -number : number;
}

}  // namespace

// The spec is kept by reference and must outlive the feature.
GDMCTableFeature::GDMCTableFeature(GDMCLibrary& library, const DMCFeatureSpec& spec, GDriver* driver)
    : GDMCFeature(library, static_cast<uint16_t>(spec.rows.size()), driver), spec_(spec) {}

int32_t GDMCTableFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  if (!ImportApplies(tree)) return 0;
  GValueAttribute* attribute = ImportTarget(tree);
  // The attribute is looked up before the word, so a tree without it costs no call to the library.
  if (attribute == nullptr) return 0;
  GDMCWideBuffer buffer(spec_.wordCapacity);
  if (!ReadWord(spec_.importPath, buffer)) return 0;
  int32_t result = 0;
  if (std::optional<int16_t> value = ValueOfWord(buffer.Text())) {
    attribute->SetValue(*value);
    Record(changes, *attribute, spec_.recording);
    result = 1;
  }
  // Runs for an unknown word too, with result 0 and the attribute unchanged, so that dependent
  // settings still get their turn.
  return AfterImport(tree, changes, *attribute, result, buffer);
}

int32_t GDMCTableFeature::Export(MPersistentObject* tree) {
  const GValueAttribute* attribute = ExportSource(tree);
  if (attribute == nullptr) return 0;
  const int16_t value = attribute->Value();
  for (const std::u16string& word : WordsOfValue(value)) {
    const int32_t stored = Library().DMCSetExport(spec_.exportPath, word.c_str());
    // A plain export stops at the first word; a strict one goes on to the next word when the
    // library answers 0. A value without a word leaves the loop unentered and gives 0.
    if (spec_.exportCheck == DMCFeatureSpec::ExportCheck::kPlain || stored != 0) return AfterExport(tree, value, 1);
  }
  return 0;
}

bool GDMCTableFeature::ImportApplies(MPersistentObject*) { return true; }

GValueAttribute* GDMCTableFeature::ImportTarget(MPersistentObject* tree) { return FindAlongChain(tree); }

GValueAttribute* GDMCTableFeature::ExportSource(MPersistentObject* tree) { return FindAlongChain(tree); }

std::optional<int16_t> GDMCTableFeature::ValueOfWord(std::u16string_view word) {
  for (const DMCValueRow& row : spec_.rows) {
    // The words must be equal to the letter, case included. Values are cut to 16 bits here and in
    // WordsOfValue, so a row value of 65535 stands for an attribute of -1.
    if (word == row.word) return static_cast<int16_t>(row.value);
  }
  return std::nullopt;
}

std::vector<std::u16string> GDMCTableFeature::WordsOfValue(int16_t value) {
  std::vector<std::u16string> words;
  for (const DMCValueRow& row : spec_.rows) {
    if (static_cast<int16_t>(row.value) == value) words.emplace_back(row.word);
  }
  return words;
}

int32_t GDMCTableFeature::AfterImport(MPersistentObject*, MPersistentObject*, GValueAttribute&, int32_t result,
                                      GDMCWideBuffer&) {
  return result;
}

int32_t GDMCTableFeature::AfterExport(MPersistentObject*, int16_t, int32_t result) { return result; }

GValueAttribute* GDMCTableFeature::FindAlongChain(MPersistentObject* root) const {
  MPersistentObject* node = root;
  for (int32_t container : spec_.containers) {
    // With 0 as the first container, the attribute is looked for in the root itself.
    if (container == 0 || node == nullptr) break;
    node = node->FindById(container);
  }
  // A missing part ends the lookup; a part without the attribute leaves it to the place the
  // model keeps it.
  return node == nullptr ? nullptr : SettingIn(root, node, spec_.attribute);
}

std::optional<int64_t> GDMCTableFeature::NumberOfWord(std::u16string_view word) {
  // The copy supplies the terminating zero that c_str() promises and a string view does not.
  const std::u16string text(word);
  GDMCNarrowBuffer narrow(kNumberCapacity);
  (void)Library().DMCWideToChar(narrow.Data(), text.c_str());
  return ParseDecimal(narrow.Text());
}

std::vector<std::u16string> GDMCTableFeature::WordOfNumber(int64_t number) {
  const std::string text = std::to_string(number);
  GDMCWideBuffer wide(kNumberCapacity);
  if (Library().DMCCharToWide(wide.Data(), text.c_str()) == nullptr) return {};
  return {std::u16string(wide.Text())};
}
