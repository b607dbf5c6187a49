/*
 * Keeps the printer's stored added-fonts list in step with the files of its font sets.
 * UpdateAddedFonts loads the stored list, hands it to UpdateFontSet for each set in turn, and
 * saves it only if some set changed it. The list may start out null; the first set found in use
 * then creates it, and the caller owns the result.
 */
#include <memory>

#include "driver/GDriver.h"
#include "driver/GFontSetFiles.h"
#include "driver/GOSFactory.h"
#include "driver/fonts/GFontDataFile.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"

namespace {

constexpr const char16_t* kAddedFonts = u"AddedFonts";
constexpr uint32_t kInUse = 1;
constexpr uint32_t kEmpty = 0;
constexpr const char16_t* kUnreadableFileText =
    u"The fonts stored for its font set stay as they were; the file and its set are left as they are.";

// A set's fonts are taken when its state says it is in use; a ROM, disk or flash set
// that was never given a state is taken too.
bool IsTaken(int set, uint32_t state) {
  return state == kInUse || (state == kEmpty && set < GFontSetFiles::kFirstDimmSet);
}

// Takes the object over in either case: one of another type is destroyed with the parameter, and
// null is returned.
std::unique_ptr<GDeviceFontListComposite> AsFontListComposite(std::unique_ptr<MPersistentObject> object) {
  auto* composite = dynamic_cast<GDeviceFontListComposite*>(object.get());
  if (composite == nullptr) return nullptr;
  (void)object.release();
  return std::unique_ptr<GDeviceFontListComposite>(composite);
}

}  // namespace

bool GDriver::UpdateFontSet(int set, std::unique_ptr<GDeviceFontListComposite>& added) {
  GFontDataFile file(*this, set);
  int32_t fontListId = 0;
  const bool opened = file.Open(fontListId) != nullptr;
  if (opened && IsTaken(set, GFontSetFiles::GetFontSetState(*this, set))) {
    (void)GFontSetFiles::SetFontSetState(*this, set, kInUse);
    if (!added) added = std::make_unique<GDeviceFontListComposite>();
    if (file.ReadAll(fontListId).empty()) {
      // The set keeps its state and its stored fonts: a file that does not read is not gone.
      DamagedStore().Report(file.Path(), OLWString(kUnreadableFileText));
      return false;
    }
    const auto* stored = dynamic_cast<GDeviceFontList*>(added->FindListById(fontListId));
    // A list tagged with the file's stamp or a later one is current, so a tag equal to the stamp
    // skips the read.
    if (stored != nullptr && stored->Tag() >= file.Stamp()) return false;
    std::unique_ptr<GDeviceFontList> list = file.ReadFontList();
    if (!list) return false;
    // The new list has been read by now, so a failed read above leaves the stored one in place.
    delete added->RemoveListById(fontListId);
    added->Add(list.release());
    return true;
  }
  if (!opened) (void)GFontSetFiles::SetFontSetState(*this, set, kEmpty);
  // Reached when the file did not open or the set's state rules it out.
  if (!added || IsRemotePrinter() != 0) return false;
  MPersistentObject* dropped = added->RemoveListById(fontListId);
  delete dropped;
  return dropped != nullptr;
}

std::unique_ptr<GDeviceFontListComposite> GDriver::UpdateAddedFonts() {
  GOSFactory* factory = GOSFactory::Instance();
  std::unique_ptr<GDeviceFontListComposite> added;
  if (factory != nullptr) added = AsFontListComposite(factory->LoadNamedObject(this, OLWString(kAddedFonts), 0));
  (void)GFontSetFiles::UpdateMassStorageFonts(*this);
  if (!GFontSetFiles::IsMassStorageFontsEnabled(*this) && (!added || added->Count() == 0)) return added;
  bool changed = false;
  // UpdateFontSet stands left of the || so that it runs for every set; the other way round, the
  // first change would skip the rest.
  for (int set = 0; set < GFontSetFiles::kSetCount; ++set) changed = UpdateFontSet(set, added) || changed;
  // A set reports a change only when the list exists, so `added` is not null here.
  if (changed && factory != nullptr) {
    (void)GFontSetFiles::SetMassStorageFonts(*this, added->Count() > 0 ? 1 : 0);
    (void)factory->SaveNamedObject(this, OLWString(kAddedFonts), *added);
  }
  return added;
}
