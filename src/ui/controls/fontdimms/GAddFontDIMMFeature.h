#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/fontdimms/FontImportErrors.h"
#include "ui/wrappers/GFeature.h"

class GDriver;
class GFontDIMMFile;

// What the Add Font DIMM dialog builds: the new DIMM's name, the DIMM set it goes to, the
// font files the user chose, and the files an import could not use. Importing makes the
// DIMM's font-data file from PFM or PCM files, or takes a font-data file unchanged.
class GAddFontDIMMFeature : public GFeature {
 public:
  static constexpr int kNoSet = 10;

  GAddFontDIMMFeature(GUIContext* context, GDriver& printer);

  // Imports the chosen files of `location` that match `pattern` ("*.pfm", "*.pcm" or
  // "*.kzd"). 1 when fonts were added (the DIMM's file is written and its set in use),
  // else 0.
  int ImportFiles(const std::u16string& location, const std::u16string& pattern);

  [[nodiscard]] const std::u16string& Name() const { return name_; }
  void SetName(std::u16string name) { name_ = std::move(name); }
  // The first free DIMM set, looked for again while none was known; kNoSet when all four
  // are in use.
  [[nodiscard]] int TargetSet();

  void ClearChosen() { chosen_.clear(); }
  // Keeps the name in upper case.
  void AddChosen(const std::u16string& name);
  [[nodiscard]] bool IsChosen(const std::u16string& name) const;
  [[nodiscard]] size_t ChosenCount() const { return chosen_.size(); }

  [[nodiscard]] fontdimms::FontImportErrors& Errors() { return errors_; }
  [[nodiscard]] GDriver& Printer() const { return printer_; }

 private:
  enum class ImportMode { kPfm, kPcm, kFontData };

  // The chosen files among those the pattern finds in the location.
  std::vector<std::u16string> ChosenPaths(const std::u16string& location, const std::u16string& pattern) const;
  // Copies a font-data file into the module directory and gives it to the target set.
  bool ImportFontData(const std::u16string& path, const std::u16string& name);
  // Converts one metric file into the DIMM file; true when a font was added.
  bool ImportMetricFile(ImportMode mode, const std::u16string& path, GFontDIMMFile& dimm);

  GDriver& printer_;
  std::u16string name_ = u"New Font Dimm";
  int target_ = kNoSet;
  std::vector<std::u16string> chosen_;
  fontdimms::FontImportErrors errors_;
};
