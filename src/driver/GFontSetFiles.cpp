/*
 * Stores each printer's font-set file names, the states of its sets and its mass-storage flag as
 * named printer values, reached through GOSFactory. No method keeps state of its own, so each call
 * reads the current values. A file directly in the module directory is stored by bare name, and
 * GetFontSetFile puts the directory back in front. UpdateMassStorageFonts and FindFreeFontSet
 * build on those file names and on the set states, which share one 32-bit value.
 */
#include "driver/GFontSetFiles.h"

#include <algorithm>

#include "driver/FontSetStates.h"
#include "driver/GOSFactory.h"
#include "platform/files/Files.h"

namespace {

// Indexed by set number, so reordering the names would attach values already stored to other sets.
constexpr const char16_t* kSetValueNames[GFontSetFiles::kSetCount] = {
    u"ROMAddOnFonts1", u"ROMAddOnFonts2", u"DiskFonts1", u"DiskFonts2", u"FlashFonts1",
    u"FlashFonts2",    u"DIMMFonts1",     u"DIMMFonts2", u"DIMMFonts3", u"DIMMFonts4"};

constexpr const char16_t* kDisabledMSDs = u"DisabledMSDs";
constexpr const char16_t* kMassStorageFonts = u"MassStorageFonts";
// UpdateMassStorageFonts tests this as a bit, while FindFreeFontSet compares it with the whole
// state.
constexpr uint32_t kMarkedForRemovalBit = 2;
constexpr uint32_t kEmptyState = 0;

// Guards the index into kSetValueNames; kSetCount itself, the answer of FindFreeFontSet when
// nothing is free, is rejected.
bool IsSet(int set) { return set >= 0 && set < GFontSetFiles::kSetCount; }

OLWString ModuleDirectory(GOSFactory& factory) {
  OLWString directory;
  factory.GetModuleDirectory(directory);
  return directory;
}

OLWString SeparatorText(const GOSFactory& factory) {
  const char16_t separator[] = {factory.GetPathSeparator(), 0};
  return OLWString(separator);
}

bool HasSeparator(const OLWString& text, char16_t separator) {
  for (uint32_t i = 0; i < text.Length(); ++i) {
    if (text.CharAt(i) == separator) return true;
  }
  return false;
}

// The path without the leading "directory\\" when it starts so; empty when it does not.
OLWString NameInDirectory(const OLWString& path, const OLWString& directory, const OLWString& separator) {
  const OLWString prefix = directory + separator;
  // With directory C:\drv the prefix has 7 characters, so C:\drv\a.bin gives a.bin. The length
  // test also rejects a path that is just the prefix, and keeps the prefix copy within the path.
  if (directory.IsEmpty() || path.Length() <= prefix.Length() ||
      OLWString(path.Data(), prefix.Length()).CompareWithWString(prefix.Data(), true) != 0) {
    return OLWString();
  }
  return OLWString(path.Data() + prefix.Length(), path.Length() - prefix.Length());
}

}  // namespace

OLWString GFontSetFiles::GetFontSetFile(GDriver& driver, int set) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || !IsSet(set)) return OLWString();
  OLWString stored;
  factory->GetPrinterString(stored, &driver, OLWString(kSetValueNames[set]), OLWString());
  // A stored text with a separator counts as a full path and is answered as it is. A bare a.bin
  // gets the current module directory in front, or stays bare when that directory is unknown.
  if (stored.IsEmpty() || HasSeparator(stored, factory->GetPathSeparator())) return stored;
  const OLWString directory = ModuleDirectory(*factory);
  return directory.IsEmpty() ? stored : directory + SeparatorText(*factory) + stored;
}

bool GFontSetFiles::SetFontSetFile(GDriver& driver, int set, const OLWString& path) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || !IsSet(set)) return false;
  // Storing the bare name lets the value follow the module directory if that differs when it is
  // read. Paths outside the directory are stored whole.
  const OLWString bare = NameInDirectory(path, ModuleDirectory(*factory), SeparatorText(*factory));
  return factory->SetPrinterString(&driver, OLWString(kSetValueNames[set]), bare.IsEmpty() ? path : bare);
}

// Clears the set's value only if it names this same path. Deleting the file is decided separately,
// by where the path lies, and is limited to files directly in the module directory.
void GFontSetFiles::RemoveFontSetFile(GDriver& driver, int set, const OLWString& path) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || !IsSet(set)) return;
  const OLWString directory = ModuleDirectory(*factory);
  const OLWString separator = SeparatorText(*factory);
  if (GetFontSetFile(driver, set).CompareWithWString(path.Data(), true) == 0) {
    (void)factory->SetPrinterString(&driver, OLWString(kSetValueNames[set]), OLWString());
  }
  const OLWString inDirectory = NameInDirectory(path, directory, separator);
  const OLWString name = inDirectory.IsEmpty() ? path : inDirectory;
  // A path elsewhere or in a subfolder, such as sub\a.bin, still holds a separator and is not
  // deleted. The names . and .. are refused because they mean directories.
  const bool isBareName = !name.IsEmpty() && !HasSeparator(name, factory->GetPathSeparator()) &&
                          name.CompareWithWString(u"..") != 0 && name.CompareWithWString(u".") != 0;
  if (directory.IsEmpty() || !isBareName) return;
  (void)DeleteFileW((directory + separator + name).Data());
}

bool GFontSetFiles::SetMassStorageFonts(GDriver& driver, int32_t flag) {
  GOSFactory* factory = GOSFactory::Instance();
  // Just a flag of 1 switches the value on; any other number stores 0.
  return factory != nullptr && factory->SetPrinterDword(&driver, OLWString(kMassStorageFonts), flag == 1 ? 1 : 0);
}

bool GFontSetFiles::IsMassStorageFontsEnabled(GDriver& driver) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory != nullptr && factory->GetPrinterDword(&driver, OLWString(kMassStorageFonts), 0) == 1;
}

// Brings the stored flag into line with the sets, answering 0 when it already agreed and 1
// otherwise. With a file in set 0 and the flag at 0, the loop stops at once and the flag is set to
// 1.
int32_t GFontSetFiles::UpdateMassStorageFonts(GDriver& driver) {
  bool usable = false;
  for (int set = 0; set < kSetCount && !usable; ++set) {
    const bool hasFile = !GetFontSetFile(driver, set).IsEmpty();
    // Sets from kFirstDimmSet on do not count while marked for removal; for lower sets having a
    // file is enough.
    usable = hasFile && (set < kFirstDimmSet || (GetFontSetState(driver, set) & kMarkedForRemovalBit) == 0);
  }
  if (usable == IsMassStorageFontsEnabled(driver)) return 0;
  (void)SetMassStorageFonts(driver, usable ? 1 : 0);
  return 1;
}

uint32_t GFontSetFiles::GetDisabledMSDs(GDriver& driver) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory == nullptr ? 0 : factory->GetPrinterDword(&driver, OLWString(kDisabledMSDs), 0);
}

bool GFontSetFiles::SetDisabledMSDs(GDriver& driver, uint32_t states) {
  GOSFactory* factory = GOSFactory::Instance();
  return factory != nullptr && factory->SetPrinterDword(&driver, OLWString(kDisabledMSDs), states);
}

uint32_t GFontSetFiles::GetFontSetState(GDriver& driver, int set) {
  return driver::FontSetStates::StateOf(GetDisabledMSDs(driver), set);
}

// Reads the shared value, replaces this set's state in it and writes the whole value back.
int32_t GFontSetFiles::SetFontSetState(GDriver& driver, int set, uint32_t state) {
  (void)SetDisabledMSDs(driver, driver::FontSetStates::WithState(GetDisabledMSDs(driver), set, state));
  return 1;
}

int GFontSetFiles::FindFreeFontSet(GDriver& driver, int first, int last) {
  // Clamping lets callers pass a range wider than the sets; an empty range skips both loops and
  // answers kSetCount.
  first = std::max(first, 0);
  last = std::min(last, kSetCount - 1);
  for (int set = first; set <= last; ++set) {
    if (GetFontSetFile(driver, set).IsEmpty()) return set;
  }
  // Reached only when each set in the range has a file, so a set without one wins even over a
  // lower-numbered marked set: with 6 marked and 8 having no file, the answer is 8.
  for (int set = first; set <= last; ++set) {
    const uint32_t state = GetFontSetState(driver, set);
    if (state == kEmptyState || state == kMarkedForRemovalBit) return set;
  }
  return kSetCount;
}
