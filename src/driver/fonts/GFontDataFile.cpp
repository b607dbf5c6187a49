/*
 * Turns the bytes of a set's font-data file into a device font list or a run of callbacks. Open
 * must come first; whichever reading method runs first then loads the file. Later calls parse the
 * kept bytes again, even after Close.
 */
#include "driver/fonts/GFontDataFile.h"

#include "model/attributes/GDeviceFontList.h"

GFontDataFile::~GFontDataFile() = default;

bool GFontDataFile::EnsureLoaded() {
  if (IsLoaded()) return true;
  if (!IsOpen()) return false;
  int32_t fontListId = 0;
  // An empty span can only mean failure, since a successful load holds at least the 36 header
  // bytes.
  return !ReadAll(fontListId).empty();
}

std::unique_ptr<GDeviceFontList> GFontDataFile::ReadFontList() {
  if (!EnsureLoaded()) return nullptr;
  auto list = std::make_unique<GDeviceFontList>(driver::FontDataFormat::FontListIdOf(Set()));
  for (const driver::FontDataEntry& entry : driver::FontDataFormat::ReadEntries(Loaded())) {
    if (!entry.IsHidden()) list->Add(driver::FontDataFormat::Describe(entry, Set()));
  }
  list->SetTag(Stamp());
  return list;
}

int32_t GFontDataFile::EnumerateFonts(FontCallback callback, void* user) {
  if (callback == nullptr || !EnsureLoaded()) return 0;
  // Summed as unsigned so that a callback's large results wrap instead of overflowing.
  uint32_t total = 0;
  for (const driver::FontDataEntry& entry : driver::FontDataFormat::ReadEntries(Loaded())) {
    const std::string name = driver::FontDataFormat::StyledName(entry);
    // Both strings are gone once the loop ends, the name after each pass, so a callback must copy
    // what it keeps.
    total += static_cast<uint32_t>(callback(name.c_str(), entry.data.c_str(), entry, user));
  }
  return static_cast<int32_t>(total);
}
