#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "driver/fonts/FontDataFormat.h"

class GDriver;

// Converts one PFM file into a font DIMM record: the file is read (bounded), its selection
// string offered to the printer's page-description device, the screen font installed, and
// the name given its style suffixes. The face text is what an error list shows of it.
class GPFMConverter {
 public:
  explicit GPFMConverter(GDriver& printer) : printer_(printer) {}

  // Converts the file at `path`; true when a record was made.
  [[nodiscard]] bool Convert(const std::u16string& path);
  // Converts PFM bytes read elsewhere; `sourcePath` names them in the face text and
  // `screenFontPath` is the file the screen font is installed from (none when empty).
  [[nodiscard]] bool ConvertBytes(std::span<const uint8_t> bytes, const std::u16string& sourcePath,
                                  const std::u16string& screenFontPath);

  // The record; its name is the font name with style suffixes, its data the selection string.
  [[nodiscard]] const driver::FontDataEntry& Record() const { return record_; }
  // The file was read as far as its face name.
  [[nodiscard]] bool WasRead() const { return read_; }
  // The screen has the font's face.
  [[nodiscard]] bool IsInstalled() const { return installed_; }
  [[nodiscard]] const std::u16string& FaceText() const { return faceText_; }

 private:
  GDriver& printer_;
  driver::FontDataEntry record_;
  std::u16string faceText_;
  bool read_ = false;
  bool installed_ = false;
};
