#pragma once

#include <cstdint>
#include <memory>

#include "driver/fonts/FontDataFormat.h"
#include "driver/fonts/GFontFile.h"

class GDeviceFontList;

// A font set's font-data file read as fonts: as the device font list the model keeps for
// the set, or handed one by one to a caller.
class GFontDataFile : public GFontFile {
 public:
  // Called with the font's name (its style appended), its selection data, its entry and
  // the caller's value; the results are summed.
  using FontCallback = int32_t (*)(const char* name, const char* data, const driver::FontDataEntry& entry,
                                   void* user);

  GFontDataFile(GDriver& printer, int set) : GFontFile(printer, set) {}
  ~GFontDataFile() override;

  // A new list under the set's font list id, tagged with the file's stamp, with one
  // description per font that is not hidden; null when the file is not open or cannot be
  // loaded.
  [[nodiscard]] virtual std::unique_ptr<GDeviceFontList> ReadFontList();
  // Calls `callback` for every font of the file, hidden ones included; the sum of its
  // results, 0 when the file is not open or cannot be loaded.
  virtual int32_t EnumerateFonts(FontCallback callback, void* user);

 private:
  // Loads the open file unless it is loaded; false when there is nothing to read.
  bool EnsureLoaded();
};
