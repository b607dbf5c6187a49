/*
 * Keeps the font DIMMs now in use and applies or undoes what the user did to them. Reload builds
 * the list from the sets' files, RemoveDIMM moves an entry to a second list, and Commit or Revert
 * settles both. Set states change in the driver at once, while enabled flags wait in the GFontDIMM
 * objects until Commit writes them through GFontDIMMFile. The first Commit has to follow the first
 * Reload, because the names it records decide later which DIMMs count as new.
 */
#include "ui/controls/fontdimms/GFontDIMMSetFeature.h"

#include <algorithm>

#include "driver/GDriver.h"
#include "driver/GFontSetFiles.h"
#include "driver/GOSFactory.h"
#include "driver/fonts/FontDataFormat.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/values/TextConversion.h"
#include "platform/bytes/ByteReader.h"
#include "ui/controls/fontdimms/FontFileBytes.h"
#include "ui/controls/fontdimms/GFontDIMMFile.h"

namespace {

constexpr int kListedFirstDimmSet = GFontSetFiles::kFirstDimmSet;
constexpr int kListedLastDimmSet = GFontSetFiles::kSetCount - 1;
constexpr uint32_t kListedSetInUse = 1;
constexpr uint32_t kMarkedForRemoval = 2;
constexpr uint8_t kFontDisabledBit = 0x80;
constexpr const char16_t* kAddedFontsName = u"AddedFonts";
constexpr const char16_t* kUnreadableDimmText =
    u"The font DIMM of this file is not listed meanwhile; the file and its set stay as they are.";

std::u16string WideDimmText(const std::string& narrow) {
  OLWString wide;
  // An empty text and a failed conversion both give an empty result.
  if (narrow.empty() || NarrowToWide(OLCString(narrow.c_str()), wide) == 0) return {};
  return std::u16string(wide.Data(), wide.Length());
}

std::string NarrowDimmText(const std::u16string& wide) {
  OLCString narrow;
  if (wide.empty() || WideToNarrow(OLWString(wide.c_str(), static_cast<uint32_t>(wide.size())), narrow) == 0) return {};
  return std::string(narrow.Data(), narrow.Length());
}

OLWString AsOLText(const std::u16string& text) { return OLWString(text.c_str(), static_cast<uint32_t>(text.size())); }

// The DIMM of a set's font-data file; null when the file does not read or its name does
// not lie before its first font record.
std::unique_ptr<GFontDIMM> LoadSetDIMM(GDriver& printer, int set) {
  const OLWString stored = GFontSetFiles::GetFontSetFile(printer, set);
  const std::u16string path(stored.Data(), stored.Length());
  std::vector<uint8_t> bytes;
  if (path.empty() || !fontdimms::FontFileBytes::Read(path, GFontDIMMFile::kMaxFileBytes, bytes)) return nullptr;
  const std::optional<GFontDIMMFile::Image> image = GFontDIMMFile::Parse(bytes);
  plat::ByteReader header(bytes);
  header.Seek(4);
  const uint32_t firstRecord = header.ReadU32();
  header.Seek(14);
  // The name has to start before the first record: with records from 71 on, a name at 36 is
  // accepted and one at 71 is not. The image is tested first, so offsets read from a file too
  // short for a header do not count.
  if (!image || header.ReadU32() >= firstRecord) return nullptr;
  auto dimm = std::make_unique<GFontDIMM>(WideDimmText(image->name), path, set);
  for (const driver::FontDataEntry& font : image->fonts) {
    dimm->AddFont(WideDimmText(font.name), (font.formatAndHidden & kFontDisabledBit) == 0);
  }
  // AddFont set the flag while loading. Without this reset each DIMM with fonts would pass for
  // edited, and Commit would rewrite its file.
  dimm->SetChanged(false);
  return dimm;
}

}  // namespace

GFontDIMMSetFeature::GFontDIMMSetFeature(GUIContext* context, GDriver& printer)
    : GFeature(context), printer_(printer) {}

GFontDIMMSetFeature::~GFontDIMMSetFeature() = default;

void GFontDIMMSetFeature::Reload() {
  // Fonts enabled or disabled but not yet committed stay as the user left them.
  std::vector<std::unique_ptr<GFontDIMM>> edited;
  for (std::unique_ptr<GFontDIMM>& dimm : dimms_) {
    if (dimm->IsChanged()) edited.push_back(std::move(dimm));
  }
  // Clears away the unedited DIMMs together with the null pointers that the moves left behind.
  dimms_.clear();
  for (int set = kListedFirstDimmSet; set <= kListedLastDimmSet; ++set) {
    // Sets marked for removal are skipped here, so a removed DIMM does not come back with the next
    // reload.
    if (GFontSetFiles::GetFontSetState(printer_, set) != kListedSetInUse) continue;
    std::unique_ptr<GFontDIMM> dimm = LoadSetDIMM(printer_, set);
    if (!dimm) {
      ReportUnreadableFile(set);
      continue;
    }
    for (std::unique_ptr<GFontDIMM>& kept : edited) {
      // An edited DIMM replaces the loaded one only if the set still has the same file; otherwise
      // its edits are lost when this method returns. The null test skips entries already handed
      // out to an earlier set.
      if (kept && kept->Set() == set && kept->Path() == dimm->Path()) dimm = std::move(kept);
    }
    AddDIMM(std::move(dimm));
  }
}

void GFontDIMMSetFeature::ReportUnreadableFile(int set) {
  const OLWString file = GFontSetFiles::GetFontSetFile(printer_, set);
  // A set whose file is missing is passed over silently; only a file that exists but does not load
  // is reported.
  if (file.IsEmpty() || !fontdimms::FontFileBytes::Exists(std::u16string(file.Data(), file.Length()))) return;
  printer_.DamagedStore().Report(file, OLWString(kUnreadableDimmText));
}

void GFontDIMMSetFeature::AddDIMM(std::unique_ptr<GFontDIMM> dimm) {
  if (dimm) dimms_.push_back(std::move(dimm));
}

void GFontDIMMSetFeature::RemoveDIMM(const std::u16string& name) {
  const auto found = std::find_if(dimms_.begin(), dimms_.end(), [&](const auto& dimm) { return dimm->Name() == name; });
  if (found == dimms_.end()) return;
  (void)GFontSetFiles::SetFontSetState(printer_, (*found)->Set(), kMarkedForRemoval);
  // The DIMM is kept with its set and path, which Commit needs to delete the file and Revert to
  // give it back. It has to be moved out before the erase, which would destroy it.
  removed_.push_back(std::move(*found));
  dimms_.erase(found);
}

int GFontDIMMSetFeature::FreeSet() const {
  return GFontSetFiles::FindFreeFontSet(printer_, kListedFirstDimmSet, kListedLastDimmSet);
}

bool GFontDIMMSetFeature::IsCommitted(const std::u16string& name) const {
  return std::find(committed_.begin(), committed_.end(), name) != committed_.end();
}

bool GFontDIMMSetFeature::IsDeviceFontFile(const std::u16string& path) const {
  const OLCString* deviceFonts = AttributeAccess::String(printer_.GetConfiguration(), attr::kAddedFontsText);
  const std::u16string deviceFile = deviceFonts == nullptr ? std::u16string() : WideDimmText(deviceFonts->Data());
  // The device's text may match anywhere in the path, so a bare file name is enough. An empty text
  // must be ruled out first, since find would see it in every path.
  return !deviceFile.empty() && path.find(deviceFile) != std::u16string::npos;
}

void GFontDIMMSetFeature::CommitRemovals() {
  GOSFactory* factory = GOSFactory::Instance();
  std::unique_ptr<MPersistentObject> stored =
      factory == nullptr ? nullptr : factory->LoadNamedObject(&printer_, OLWString(kAddedFontsName), 0);
  // Null when nothing is stored or the object has another type; the files are then still removed,
  // but no font list is touched.
  auto* added = dynamic_cast<GDeviceFontListComposite*>(stored.get());
  bool listsChanged = false;
  for (const std::unique_ptr<GFontDIMM>& dimm : removed_) {
    // The device's own font file is not deleted; its set goes back in use, which undoes the mark
    // set by RemoveDIMM.
    if (IsDeviceFontFile(dimm->Path())) {
      (void)GFontSetFiles::SetFontSetState(printer_, dimm->Set(), kListedSetInUse);
      continue;
    }
    GFontSetFiles::RemoveFontSetFile(printer_, dimm->Set(), AsOLText(dimm->Path()));
    if (added != nullptr) {
      MPersistentObject* list = added->RemoveListById(driver::FontDataFormat::FontListIdOf(dimm->Set()));
      // Turns true only when the stored object was loaded, which needs a factory, so the save at
      // the end can use both without a null check. The list taken out belongs to this loop and is
      // deleted here.
      listsChanged = listsChanged || list != nullptr;
      delete list;
    }
  }
  removed_.clear();
  // Only the removed sets' fonts leave the stored list; the other sets' fonts stay.
  if (listsChanged) (void)factory->SaveNamedObject(&printer_, OLWString(kAddedFontsName), *added);
}

void GFontDIMMSetFeature::DropImportedFile(const GFontDIMM& dimm) {
  // Before the first commit every DIMM counts as new, so nothing tells an import apart.
  if (!committedOnce_ || IsDeviceFontFile(dimm.Path())) return;
  GFontSetFiles::RemoveFontSetFile(printer_, dimm.Set(), AsOLText(dimm.Path()));
}

void GFontDIMMSetFeature::WriteEnabledFlags(GFontDIMM& dimm) {
  // A GFontDIMM knows only names and flags, so the file is read again and everything else in it is
  // carried over.
  GFontDIMMFile file(printer_, dimm.Set());
  // The DIMM stays marked as changed when the file cannot be read or written, so a later Commit
  // tries again.
  if (!file.ReadAll()) return;
  for (size_t i = 0; i < dimm.FontCount(); ++i) {
    bool enabled = true;
    // Names here carry their style suffixes, as do those in the file's image, so they are compared
    // without cutting.
    const std::u16string& name = dimm.FontAt(i, enabled);
    (void)file.SetFontEnabled(NarrowDimmText(name), enabled);
  }
  if (file.Flush()) dimm.SetChanged(false);
}

void GFontDIMMSetFeature::Commit() {
  // The first commit only records the DIMMs found; later ones see DIMMs added since.
  bool changed = !removed_.empty();
  // Compares with the names of the previous commit, so it has to run before that list is cleared
  // below.
  for (const std::unique_ptr<GFontDIMM>& dimm : dimms_)
    changed = changed || (committedOnce_ && !IsCommitted(dimm->Name()));
  if (!committedOnce_) RecordUnusedFiles();
  committedOnce_ = true;
  committed_.clear();
  if (!removed_.empty()) CommitRemovals();
  for (const std::unique_ptr<GFontDIMM>& dimm : dimms_) {
    // From now on this DIMM counts as known, and a later Revert does not mark its set for removal.
    committed_.push_back(dimm->Name());
    if (!dimm->IsChanged()) continue;
    WriteEnabledFlags(*dimm);
    changed = true;
  }
  DropUnnamedFiles();
  // The printer's added fonts follow the DIMMs that came, went or changed.
  if (changed) (void)printer_.UpdateAddedFonts();
}

void GFontDIMMSetFeature::RecordUnusedFiles() {
  for (int set = kListedFirstDimmSet; set <= kListedLastDimmSet; ++set) {
    const OLWString file = GFontSetFiles::GetFontSetFile(printer_, set);
    // A DIMM added later may take such a set and record its own file there. The old file would
    // then belong to no set, so its path is noted now for DropUnnamedFiles to find.
    if (GFontSetFiles::GetFontSetState(printer_, set) != kListedSetInUse && !file.IsEmpty()) {
      unusedFiles_.push_back({set, std::u16string(file.Data(), file.Length())});
    }
  }
}

bool GFontDIMMSetFeature::IsNamedBySomeSet(const std::u16string& path) const {
  for (int set = kListedFirstDimmSet; set <= kListedLastDimmSet; ++set) {
    if (GFontSetFiles::GetFontSetFile(printer_, set).CompareWithWString(path.c_str(), true) == 0) return true;
  }
  return false;
}

void GFontDIMMSetFeature::DropUnnamedFiles() {
  // A path that a set still names stays noted for a later call. Otherwise the entry goes, though
  // the file is spared when it is the device's own.
  std::erase_if(unusedFiles_, [&](const UnusedFile& unused) {
    if (IsNamedBySomeSet(unused.path)) return false;
    if (!IsDeviceFontFile(unused.path)) GFontSetFiles::RemoveFontSetFile(printer_, unused.set, AsOLText(unused.path));
    return true;
  });
}

void GFontDIMMSetFeature::Revert() {
  for (const std::unique_ptr<GFontDIMM>& dimm : dimms_) {
    // Handled before the removed DIMMs, because a new DIMM may sit on a removed one's set. The
    // mark made here is then overwritten below, and the set ends up in use.
    if (IsCommitted(dimm->Name())) continue;
    (void)GFontSetFiles::SetFontSetState(printer_, dimm->Set(), kMarkedForRemoval);
    DropImportedFile(*dimm);
  }
  // A removed DIMM gets its set back, with its own file: a DIMM added on that set since
  // took the set's file name, and that newcomer's file goes.
  for (const std::unique_ptr<GFontDIMM>& dimm : removed_) {
    const OLWString current = GFontSetFiles::GetFontSetFile(printer_, dimm->Set());
    const std::u16string currentPath(current.Data(), current.Length());
    // If set 6 had a.kzd, was removed and then got b.kzd, the set is pointed back to a.kzd and
    // b.kzd is deleted. With the path unchanged only the state is restored.
    if (currentPath != dimm->Path()) {
      (void)GFontSetFiles::SetFontSetFile(printer_, dimm->Set(), AsOLText(dimm->Path()));
      if (!currentPath.empty()) GFontSetFiles::RemoveFontSetFile(printer_, dimm->Set(), current);
    }
    (void)GFontSetFiles::SetFontSetState(printer_, dimm->Set(), kListedSetInUse);
  }
  // Flag edits not yet committed live only in these objects, so dropping them undoes the edits
  // without touching a file.
  dimms_.clear();
  removed_.clear();
  // Has to come after the sets got their files back, so that a path restored above counts as named
  // and its file is kept.
  DropUnnamedFiles();
}
