#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/fonts/FontDataFormat.h"

class GDriver;

// The font-data file of one DIMM set, read whole and written back whole (little-endian):
// a header of 36 bytes, or 32 + 4n for n fonts above one (a kept word, the offset of the
// first font record, a revision counter, the DIMM name's and the author's length and
// offset, the format version, the font count and the records' offsets), the DIMM name,
// the author, then per font its record (26 bytes and two per symbol set), its name and its
// selection string, and the three bytes "KZD" at the end. Fonts are kept newest first;
// their names carry the style suffixes readers show, which are cut off when written.
class GFontDIMMFile {
 public:
  static constexpr size_t kHeaderBytes = 36;
  static constexpr size_t kRecordBytes = 26;
  // Font-data files of this many bytes or more are not read.
  static constexpr size_t kMaxFileBytes = 1u << 20;
  static constexpr uint32_t kNewFormatVersion = 0x10000;

  // What a font DIMM file holds.
  struct Image {
    std::array<uint8_t, kHeaderBytes> header{};
    std::string name;
    std::string author;
    // Newest first; names with style suffixes.
    std::vector<driver::FontDataEntry> fonts;
  };

  GFontDIMMFile(GDriver& printer, int set);
  virtual ~GFontDIMMFile();
  GFontDIMMFile(const GFontDIMMFile&) = delete;
  GFontDIMMFile& operator=(const GFontDIMMFile&) = delete;

  // Loads the set's file when the set is in use, else starts a new file under a fresh
  // unique name. True when an existing file was read.
  virtual bool ReadAll();
  // Writes the file when it changed. False when a write failed.
  virtual bool Flush();
  [[nodiscard]] virtual bool HasFont(const std::string& name) const;
  // Clears (enable) or sets (disable) bit 7 of the font's kind byte. 1 when found.
  virtual int SetFontEnabled(const std::string& name, bool enabled);
  // Adds the font first; 0 when a font of that name is held or the record cannot be
  // written (no symbol sets, more than a record carries, or a name or string too long).
  virtual int AddFont(const driver::FontDataEntry& font);
  virtual int RemoveFont(const std::string& name);
  // Writes the file (revision counter + 1) and records it as the set's file. False, with
  // the set's file left as it was, when it cannot be written.
  virtual bool Write();
  void SetName(const std::string& name);

  [[nodiscard]] const std::u16string& Path() const { return path_; }
  [[nodiscard]] const std::string& Name() const { return image_.name; }
  [[nodiscard]] size_t FontCount() const { return image_.fonts.size(); }
  [[nodiscard]] const Image& Contents() const { return image_; }

  // The file's contents; nothing for bytes that are not a font DIMM file (shorter than a
  // header, or without its name and author strings).
  [[nodiscard]] static std::optional<Image> Parse(std::span<const uint8_t> file);
  // The bytes of the file as written, with the revision counter taken as it stands.
  [[nodiscard]] static std::vector<uint8_t> Serialize(const Image& image);
  // The name a font is written under: everything from the first " -Bd" or " -It" cut off.
  [[nodiscard]] static std::string StoredName(const std::string& shown);
  // A new DIMM file's contents: a header of zeros with the first-record offset 36 and the
  // format version, the fixed author and the name "New Font DIMM".
  [[nodiscard]] static Image NewImage();
  // The template of a set's unique file names ("kzdim&&1.kzd" for set 6); empty for a set
  // that is not a DIMM set.
  [[nodiscard]] static std::u16string NameTemplateOf(int set);

 private:
  // A fresh unique file name for the set in the module directory, created empty so that no
  // other set can take it; empty when none could be made.
  std::u16string MakeFileName();

  GDriver& printer_;
  int set_;
  std::u16string path_;
  Image image_;
  bool dirty_ = false;
  // The path was created empty to reserve it and nothing has been written to it yet.
  bool reservedEmpty_ = false;
};
