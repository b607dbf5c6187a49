#pragma once

#include <string>

namespace fontdimms {

// Gives a DIMM font converted from a PFM file a screen font: the font converter library
// of the module directory (named by resource string 13110) installs one through its
// "PFMToFont" entry, and the screen's font families say whether Windows now has the face.
class ScreenFontInstaller {
 public:
  // The outcome for one PFM file: `fontName` becomes the installed face when the library
  // named one; `faceText` gets the library's failure appended. Without the library a
  // notice is shown once per process.
  static void Install(const std::u16string& pfmPath, std::u16string& fontName, std::u16string& faceText);
  // True when the screen has a font family named exactly `face`.
  [[nodiscard]] static bool IsInstalled(const std::u16string& face);
  // True when the converter library and its entry can be loaded.
  [[nodiscard]] static bool LibraryAvailable();
};

}  // namespace fontdimms
