/*
 * Imports the chosen font files into free DIMM sets by one of two routes. Metric files are
 * converted one after another into a single DIMM file that is written once at the end, while
 * font-data files are each copied whole and take a set of their own. Either route marks its set as
 * in use before looking for the next free one, so the search does not start from a stale state.
 * Files that fail are added to errors_, which the caller clears between choices.
 */
#include "ui/controls/fontdimms/GAddFontDIMMFeature.h"

#include <algorithm>
#include <memory>

#include "driver/GFontSetFiles.h"
#include "driver/GOSFactory.h"
#include "model/values/TextConversion.h"
#include "ol/strings/OLWString.h"
#include "ui/controls/fontdimms/FontFileBytes.h"
#include "ui/controls/fontdimms/GFontDIMMFile.h"
#include "ui/controls/fontdimms/GFontFileList.h"
#include "ui/controls/fontdimms/GPCMConverter.h"
#include "ui/controls/fontdimms/GPFMConverter.h"

namespace {

constexpr int kImportFirstDimmSet = GFontSetFiles::kFirstDimmSet;
constexpr int kImportLastDimmSet = GFontSetFiles::kSetCount - 1;
constexpr uint32_t kImportedSetInUse = 1;
// Font-data files of this many bytes or more are not imported.
constexpr size_t kMaxImportedFontData = 64535;
constexpr char kFontDataTrailer[] = "KZD";

// Stored and searched names both pass through here, so a chosen name matches the folder listing
// whatever its case.
std::u16string UpperImportName(std::u16string name) {
  std::transform(name.begin(), name.end(), name.begin(), &ol::StringTraits<char16_t>::Upper);
  return name;
}

bool ContainsIgnoringCase(const std::u16string& text, const std::u16string& part) {
  return UpperImportName(text).find(UpperImportName(part)) != std::u16string::npos;
}

std::string NarrowDimmName(const std::u16string& wide) {
  OLCString narrow;
  if (wide.empty() || WideToNarrow(OLWString(wide.c_str(), static_cast<uint32_t>(wide.size())), narrow) == 0) return {};
  return std::string(narrow.Data(), narrow.Length());
}

// The size test comes first because end() - 3 is invalid on a shorter vector. Just the three
// letters are compared, not the NUL that ends the literal, and the bytes must also parse as a DIMM
// file.
bool IsFontDataImage(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 3 && std::equal(bytes.end() - 3, bytes.end(), kFontDataTrailer) &&
         GFontDIMMFile::Parse(bytes).has_value();
}

}  // namespace

GAddFontDIMMFeature::GAddFontDIMMFeature(GUIContext* context, GDriver& printer)
    : GFeature(context), printer_(printer) {}

int GAddFontDIMMFeature::TargetSet() {
  // kNoSet means both "not looked yet" and "none free", so the search is repeated until it finds a
  // set. A set once found is kept until an import moves target_ on.
  if (target_ == kNoSet) target_ = GFontSetFiles::FindFreeFontSet(printer_, kImportFirstDimmSet, kImportLastDimmSet);
  return target_;
}

void GAddFontDIMMFeature::AddChosen(const std::u16string& name) { chosen_.push_back(UpperImportName(name)); }

bool GAddFontDIMMFeature::IsChosen(const std::u16string& name) const {
  return std::find(chosen_.begin(), chosen_.end(), UpperImportName(name)) != chosen_.end();
}

std::vector<std::u16string> GAddFontDIMMFeature::ChosenPaths(const std::u16string& location,
                                                             const std::u16string& pattern) const {
  GFontFileList files(location, pattern);
  std::vector<std::u16string> paths;
  const size_t count = files.Scan();
  for (size_t i = 0; i < count; ++i) {
    // A chosen file that the scan does not list, for instance because the pattern excludes it, is
    // dropped without an error entry.
    if (IsChosen(files.Name(i))) paths.push_back(files.FullPath(i));
  }
  return paths;
}

int GAddFontDIMMFeature::ImportFiles(const std::u16string& location, const std::u16string& pattern) {
  // Font data is tested first, then PCM, and a pattern naming neither is handled as PFM.
  const ImportMode mode = ContainsIgnoringCase(pattern, u"*.kzd")   ? ImportMode::kFontData
                          : ContainsIgnoringCase(pattern, u"*.pcm") ? ImportMode::kPcm
                                                                    : ImportMode::kPfm;
  const std::vector<std::u16string> paths = ChosenPaths(location, pattern);
  if (mode == ImportMode::kFontData) {
    int result = 0;
    for (const std::u16string& path : paths) {
      // Asked again for each file, because every successful import uses up a set.
      if (TargetSet() == kNoSet) break;
      // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
      // taken as the name.
      if (ImportFontData(path, path.substr(path.find_last_of(u'\\') + 1))) {
        result = 1;
      } else {
        errors_.damaged.push_back(path);
      }
    }
    return result;
  }
  // This call also fills target_, which the lines below use directly.
  if (TargetSet() == kNoSet) return 0;
  GFontDIMMFile dimm(printer_, target_);
  (void)dimm.ReadAll();
  dimm.SetName(NarrowDimmName(name_));
  bool added = false;
  // The import stands left of || so that each file is converted; the other order would skip the
  // rest after the first success.
  for (const std::u16string& path : paths) added = ImportMetricFile(mode, path, dimm) || added;
  // The DIMM is written only when it holds a font, and its set taken only once written.
  if (!added || !dimm.Flush()) return 0;
  (void)GFontSetFiles::SetFontSetState(printer_, target_, kImportedSetInUse);
  target_ = GFontSetFiles::FindFreeFontSet(printer_, kImportFirstDimmSet, kImportLastDimmSet);
  return 1;
}

bool GAddFontDIMMFeature::ImportMetricFile(ImportMode mode, const std::u16string& path, GFontDIMMFile& dimm) {
  if (mode == ImportMode::kPcm) {
    GPCMConverter converter(printer_, dimm, errors_);
    if (!converter.Convert(path)) return false;
    if (!converter.CartridgeName().empty()) name_ = converter.CartridgeName();
    return true;
  }
  GPFMConverter converter(printer_);
  // A file that was read but could not be converted is listed as unsupported, one that could not
  // be read as damaged.
  if (!converter.Convert(path)) {
    (converter.WasRead() ? errors_.unsupported : errors_.damaged).push_back(converter.FaceText());
    return false;
  }
  // A zero from AddFont is still accepted when the DIMM already holds a font of that name, so
  // importing a font twice is no error.
  if (dimm.AddFont(converter.Record()) == 0 && !dimm.HasFont(converter.Record().name)) {
    errors_.damaged.push_back(converter.FaceText());
    return false;
  }
  // The font has been added all the same: the entry only tells the user which face to install, and
  // does not make the import fail.
  if (!converter.IsInstalled()) errors_.mustInstall.push_back(converter.FaceText());
  return true;
}

bool GAddFontDIMMFeature::ImportFontData(const std::u16string& path, const std::u16string& name) {
  std::vector<uint8_t> bytes;
  GOSFactory* factory = GOSFactory::Instance();
  // The source is read and checked before anything is created, so a refusal here leaves nothing to
  // undo.
  if (factory == nullptr || !fontdimms::FontFileBytes::Read(path, kMaxImportedFontData, bytes) ||
      !IsFontDataImage(bytes)) {
    return false;
  }
  OLWString directory;
  factory->GetModuleDirectory(directory);
  std::u16string copy = std::u16string(directory.Data(), directory.Length()) + u"\\" + name;
  // Another set's file may carry the same name: the copy then gets a fresh name of its own.
  if (!fontdimms::FontFileBytes::CreateNew(copy, bytes)) {
    OLWString unique;
    const std::u16string nameTemplate = GFontDIMMFile::NameTemplateOf(target_);
    if (!factory->MakeUniqueFileName(unique, directory, OLWString(nameTemplate.c_str()), true)) return false;
    copy.assign(unique.Data(), unique.Length());
    // Replace, unlike CreateNew, succeeds whether or not a file of the unique name already exists.
    if (!fontdimms::FontFileBytes::Replace(copy, bytes)) {
      fontdimms::FontFileBytes::Delete(copy);
      return false;
    }
  }
  // The copy is of use only once the set records its path, so when that fails the copy is deleted
  // rather than left without an owner.
  if (!GFontSetFiles::SetFontSetFile(printer_, target_, OLWString(copy.c_str(), static_cast<uint32_t>(copy.size())))) {
    fontdimms::FontFileBytes::Delete(copy);
    return false;
  }
  (void)GFontSetFiles::SetFontSetState(printer_, target_, kImportedSetInUse);
  target_ = GFontSetFiles::FindFreeFontSet(printer_, kImportFirstDimmSet, kImportLastDimmSet);
  return true;
}
