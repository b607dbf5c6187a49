/*
 * Moves a paper source between the administrator's word and the tray number in the settings. The
 * mode selects the attribute and library path, and everything after that is common to the modes.
 * Words and numbers meet in the tray names: a word leads through the name table to a tray name,
 * which is looked up among the installed trays, and export takes the same way back.
 */
#include "settings/admin/GDMCInputBinFeature.h"

#include <algorithm>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "model/media/GTray.h"
#include "settings/admin/DMCBinPool.h"
#include "settings/admin/DMCNameTables.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

struct ModeTarget {
  int32_t attribute;
  const char16_t* path;
};

// The rows must stay in the order of the Mode enumerators, because TargetOf uses the mode as an
// index.
constexpr ModeTarget kTargets[] = {
    {attr::kInputBin, u"printing/InputBin"},
    {attr::kInputBinRest, u"printing/UseDiffFirstPageChoice/InputBinRest"},
    {attr::kBackCoverTrayChoice, u"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice"},
};
constexpr const char16_t* kAutomaticWord = u"PrinterSelect";

const ModeTarget& TargetOf(GDMCInputBinFeature::Mode mode) { return kTargets[static_cast<size_t>(mode)]; }

// The view borrows the tray's name and is valid only as long as that name is.
std::string_view NameOf(const GTray& tray) { return std::string_view(tray.Name().Data(), tray.Name().Length()); }

// The attributes that follow the document's source while the first page's paper is that
// of every page.
constexpr int32_t kFollowers[] = {attr::kInputBinRest, attr::kBackCoverTrayChoice};

}  // namespace

GDMCInputBinFeature::GDMCInputBinFeature(GDMCLibrary& library, GDriver* driver, Mode mode)
    : GDMCFeature(library, static_cast<uint16_t>(dmc::kPaperSourceRows.size()), driver), mode_(mode) {}

int32_t GDMCInputBinFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  const ModeTarget& target = TargetOf(mode_);
  auto* source = tree == nullptr ? nullptr : dynamic_cast<GValueAttribute*>(tree->FindById(target.attribute));
  if (source == nullptr) return 0;
  GDMCWideBuffer buffer(kWordCapacity);
  if (!ReadWord(target.path, buffer)) return 0;
  const std::optional<int16_t> tray = WordToTrayNumber(buffer.Text());
  if (tray) {
    source->SetValue(*tray);
    RecordCopy(changes, *source);
    // The default -1 keeps a tree without the first-page choice apart from one where it is off:
    // only a stored 0 makes the other sources follow.
    if (mode_ == Mode::kDocument && AttributeAccess::ValueOr(tree, attr::kUseDiffFirstPageChoice, -1) == 0) {
      for (int32_t follower : kFollowers) {
        // A follower is looked up and recorded only after its value was set, so one that the tree
        // lacks leaves no entry.
        if (AttributeAccess::SetValue(tree, follower, *tray))
          RecordCopy(changes, *AttributeAccess::Find<GValueAttribute>(tree, follower));
      }
    }
  }
  if (!tray) return 0;
  ImportLock(target.path, attr::kInputBin, tree, true, buffer);
  return 1;
}

int32_t GDMCInputBinFeature::Export(MPersistentObject* composite) {
  const ModeTarget& target = TargetOf(mode_);
  const GValueAttribute* source = AttributeAccess::Find<GValueAttribute>(composite, target.attribute);
  if (source == nullptr) return 0;
  (void)Library().DMCSetExport(target.path, TrayNumberToWord(source->Value()).c_str());
  return 1;
}

std::optional<int16_t> GDMCInputBinFeature::WordToTrayNumber(std::u16string_view word) const {
  if (word == kAutomaticWord) return kAutomaticTray;
  // A word without a row gives no number, and the import then changes nothing.
  const auto row = std::find_if(dmc::kPaperSourceRows.begin(), dmc::kPaperSourceRows.end(),
                                [&](const DMCNameRow& r) { return word == r.word; });
  if (row == dmc::kPaperSourceRows.end()) return std::nullopt;
  const std::string_view name = row->name;
  const std::vector<GTray*> trays = dmc::InstalledInputTrays(Driver());
  // The exact name has to be tried over all trays first. If the row's name were "Tray 2" and the
  // trays "Tray 20" and "Tray 2", a search by containment alone would stop at "Tray 20".
  auto found = std::find_if(trays.begin(), trays.end(), [&](GTray* tray) { return NameOf(*tray) == name; });
  if (found == trays.end()) {
    found = std::find_if(trays.begin(), trays.end(),
                         [&](GTray* tray) { return NameOf(*tray).find(name) != std::string_view::npos; });
  }
  // A known word whose tray is not installed still counts as recognised: it gives 19, and the
  // import applies that.
  return found == trays.end() ? kAutomaticTray : (*found)->TrayNumber();
}

std::u16string GDMCInputBinFeature::TrayNumberToWord(int16_t trayNumber) const {
  if (trayNumber == kAutomaticTray) return kAutomaticWord;
  const std::vector<GTray*> trays = dmc::InstalledInputTrays(Driver());
  const auto tray = std::find_if(trays.begin(), trays.end(), [&](GTray* t) { return t->TrayNumber() == trayNumber; });
  if (tray == trays.end()) return kAutomaticWord;
  for (const DMCNameRow& row : dmc::kPaperSourceRows) {
    // Export accepts only an equal name, so a tray that merely contains a row's name is written as
    // the automatic word.
    if (NameOf(**tray) == row.name) return row.word;
  }
  return kAutomaticWord;
}
