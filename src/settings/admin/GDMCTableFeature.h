#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/admin/GDMCFeature.h"

// One row of a feature's value table: the attribute value (only its low 16 bits count)
// and the administrator's word for it.
struct DMCValueRow {
  int32_t value;
  const char16_t* word;
};

// Everything a table-driven feature is made of.
struct DMCFeatureSpec {
  enum class ExportCheck : uint8_t {
    kPlain,   // the first row's word is written and counts as written
    kStrict,  // a refused word counts as not written, and the next row of the value is tried
  };
  const char16_t* importPath;
  const char16_t* exportPath;
  // The composites looked up from the tree, each inside the one before (0 ends the chain),
  // then the attribute inside the last.
  std::array<int32_t, 2> containers;
  int32_t attribute;
  std::span<const DMCValueRow> rows;
  GDMCFeature::Recording recording;
  ExportCheck exportCheck;
  size_t wordCapacity;
};

// A feature whose words and values are one static table: import reads the word, takes the
// first row with an equal word and sets the attribute to its value; export writes the word
// of the first row with the attribute's value. Features with a rule of their own derive
// from it and override the steps the rule changes.
class GDMCTableFeature : public GDMCFeature {
 public:
  GDMCTableFeature(GDMCLibrary& library, const DMCFeatureSpec& spec, GDriver* driver = nullptr);

  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  int32_t Export(MPersistentObject* tree) override;

  const DMCFeatureSpec& Spec() const { return spec_; }

 protected:
  // False stops the import before the library is asked.
  virtual bool ImportApplies(MPersistentObject* tree);
  // The attribute the import sets and the export reads; null ends the operation with 0.
  virtual GValueAttribute* ImportTarget(MPersistentObject* tree);
  virtual GValueAttribute* ExportSource(MPersistentObject* tree);
  // The value of a word, or none when the word names no value.
  virtual std::optional<int16_t> ValueOfWord(std::u16string_view word);
  // The words that stand for a value, in the order they are tried.
  virtual std::vector<std::u16string> WordsOfValue(int16_t value);
  // Runs after the table step with its result (1 when the attribute was set); answers the
  // import's result.
  virtual int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute,
                              int32_t result, GDMCWideBuffer& buffer);
  // Runs after a word was written for `value`; answers the export's result.
  virtual int32_t AfterExport(MPersistentObject* tree, int16_t value, int32_t result);

  // The attribute found along the feature's container chain from `root`; when the last
  // container does not hold it, the place the model keeps it (GDMCFeature::SettingIn).
  GValueAttribute* FindAlongChain(MPersistentObject* root) const;
  // The word as a decimal number the way the library's narrow conversion gives it; none
  // when the text holds no number.
  std::optional<int64_t> NumberOfWord(std::u16string_view word);
  // A decimal number as a word through the library's wide conversion; empty when the
  // library cannot convert.
  std::vector<std::u16string> WordOfNumber(int64_t number);

 private:
  const DMCFeatureSpec& spec_;
};
