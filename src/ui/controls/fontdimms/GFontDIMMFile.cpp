/*
 * Reads one set's font file into an image in memory, changes that image and writes the whole file
 * anew. ReadAll settles the path and fills the image, the edit methods change it and mark it
 * dirty, and Flush hands a dirty image to Write. Write serializes a copy, replaces the file and
 * records the path for the set. ReadAll has to come first, because the path is empty until then
 * and Write refuses an empty path.
 */
#include "ui/controls/fontdimms/GFontDIMMFile.h"

#include <algorithm>

#include "driver/GFontSetFiles.h"
#include "driver/GOSFactory.h"
#include "platform/bytes/ByteReader.h"
#include "ui/controls/fontdimms/FontFileBytes.h"

namespace {

// Byte offsets in the header. Each text has a 16-bit length followed at once by its 32-bit offset,
// so the fields at 14 and 18 are not aligned to four and are read and written byte by byte.
constexpr size_t kFirstRecordField = 4;
constexpr size_t kRevisionField = 8;
constexpr size_t kNameLengthField = 12;
constexpr size_t kNameOffsetField = 14;
constexpr size_t kAuthorLengthField = 18;
constexpr size_t kAuthorOffsetField = 20;
constexpr size_t kFormatVersionField = 24;
constexpr size_t kFontCountField = 28;
constexpr size_t kFirstOffsetField = 32;
constexpr uint8_t kDisabledBit = 0x80;
constexpr char kTrailer[] = "KZD";
constexpr size_t kMaxNameBytes = 512;
// Texts must be shorter than this, so their length with the NUL is at most 0xFFFE and fits the
// record's 16-bit field.
constexpr size_t kMaxStringBytes = 0xFFFE;
constexpr const char* kAuthor = "Z410 Font DIMM Setup";
constexpr const char* kNewDimmName = "New Font DIMM";
constexpr const char16_t* kNameTemplates[] = {u"kzdim&&1.kzd", u"kzdim&&2.kzd", u"kzdim&&3.kzd", u"kzdim&&4.kzd"};

// Low byte first; the vector must already reach past at + 1, and higher bits of the value are
// dropped.
void PutDimmU16(std::vector<uint8_t>& out, size_t at, size_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutDimmU32(std::vector<uint8_t>& out, size_t at, size_t value) {
  PutDimmU16(out, at, value & 0xFFFF);
  PutDimmU16(out, at + 2, (value >> 16) & 0xFFFF);
}

void AppendDimmText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// The NUL-ended text of `length` bytes (NUL included) at `offset`; nothing when it does
// not lie in the file.
std::optional<std::string> DimmTextAt(std::span<const uint8_t> file, size_t offset, size_t length) {
  // Comparing with the space left after the offset avoids a sum that could overflow. In a 100-byte
  // file, offset 90 with length 11 fails because only 10 bytes are left.
  if (length == 0 || offset > file.size() || length > file.size() - offset) return std::nullopt;
  const auto text = file.subspan(offset, length);
  return std::string(text.begin(), std::find(text.begin(), text.end(), uint8_t{0}));
}

// Offsets inside a record count from the record's own start. With two symbol sets and a name of 6
// bytes, NUL included, the record takes 30 bytes, the name lies at 30 and the selection string at
// 36.
std::vector<uint8_t> RecordBytes(const driver::FontDataEntry& font, size_t nameLength, size_t selectionLength) {
  const size_t length = GFontDIMMFile::kRecordBytes + 2 * font.symbolSets.size();
  std::vector<uint8_t> record(length, 0);
  PutDimmU32(record, 0, length);
  PutDimmU16(record, 4, nameLength);
  PutDimmU32(record, 6, length);
  PutDimmU16(record, 10, selectionLength);
  PutDimmU32(record, 12, length + nameLength);
  PutDimmU16(record, 16, font.weight);
  PutDimmU16(record, 18, font.italic);
  record[20] = font.pitchAndFamily;
  record[21] = font.formatAndHidden;
  PutDimmU16(record, 22, font.fontValue);
  PutDimmU16(record, 24, font.symbolSets.size());
  for (size_t i = 0; i < font.symbolSets.size(); ++i) PutDimmU16(record, 26 + 2 * i, font.symbolSets[i]);
  return record;
}

std::vector<driver::FontDataEntry>::iterator FindDimmFont(std::vector<driver::FontDataEntry>& fonts,
                                                          const std::string& name) {
  return std::find_if(fonts.begin(), fonts.end(), [&](const driver::FontDataEntry& font) { return font.name == name; });
}

}  // namespace

GFontDIMMFile::GFontDIMMFile(GDriver& printer, int set) : printer_(printer), set_(set), image_(NewImage()) {}

GFontDIMMFile::~GFontDIMMFile() {
  // A fresh name is taken by creating the file empty; one never written is not left behind.
  if (reservedEmpty_) fontdimms::FontFileBytes::Delete(path_);
}

GFontDIMMFile::Image GFontDIMMFile::NewImage() {
  Image image;
  image.header[kFirstRecordField] = static_cast<uint8_t>(kHeaderBytes);
  // 0x10000 has only its third byte set, so storing 1 at offset 26 gives the full little-endian
  // value.
  image.header[kFormatVersionField + 2] = static_cast<uint8_t>(kNewFormatVersion >> 16);
  image.author = kAuthor;
  image.name = kNewDimmName;
  return image;
}

std::optional<GFontDIMMFile::Image> GFontDIMMFile::Parse(std::span<const uint8_t> file) {
  if (file.size() < kHeaderBytes) return std::nullopt;
  plat::ByteReader header(file);
  // The four fields lie back to back, so one seek is enough and they must be read in this order.
  header.Seek(kNameLengthField);
  const uint16_t nameLength = header.ReadU16();
  const uint32_t nameOffset = header.ReadU32();
  const uint16_t authorLength = header.ReadU16();
  const uint32_t authorOffset = header.ReadU32();
  std::optional<std::string> name = DimmTextAt(file, nameOffset, nameLength);
  std::optional<std::string> author = DimmTextAt(file, authorOffset, authorLength);
  // A text length of 0 is refused as well, since even an empty text counts its NUL.
  if (header.Failed() || !name || !author) return std::nullopt;
  Image image;
  std::copy_n(file.begin(), kHeaderBytes, image.header.begin());
  image.name = *std::move(name);
  image.author = *std::move(author);
  for (driver::FontDataEntry& entry : driver::FontDataFormat::ReadEntries(file)) {
    // A name is shown as it will be written back: without anything from a style suffix
    // on, then with the suffixes of its weight and style.
    entry.name = StoredName(entry.name);
    entry.name = driver::FontDataFormat::StyledName(entry);
    // Fonts are found by name alone, so of two entries with the same shown name the first in the
    // file is kept.
    if (FindDimmFont(image.fonts, entry.name) == image.fonts.end()) image.fonts.push_back(std::move(entry));
  }
  return image;
}

std::string GFontDIMMFile::StoredName(const std::string& shown) {
  // A suffix that is missing gives npos, the largest value, so the minimum is the earlier one
  // present. "Sans -Bd -It" becomes "Sans", and a name with neither stays whole.
  return shown.substr(0, std::min(shown.find(" -Bd"), shown.find(" -It")));
}

std::vector<uint8_t> GFontDIMMFile::Serialize(const Image& image) {
  const size_t count = image.fonts.size();
  // The 36 bytes already have room for one record offset at 32. Three fonts need 32 + 12 = 44
  // bytes; none or one need 36.
  const size_t headerSize = count > 1 ? 32 + 4 * count : kHeaderBytes;
  std::vector<uint8_t> out(image.header.begin(), image.header.end());
  out.resize(headerSize, 0);
  // The header was copied from the image and may hold an old record offset, which would stay
  // behind in a file without fonts.
  std::fill(out.begin() + kFirstOffsetField, out.end(), 0);
  const size_t nameLength = image.name.size() + 1;
  const size_t authorLength = image.author.size() + 1;
  // Records start after the header and both texts: a new DIMM with one font has its first record
  // at 36 + 14 + 21 = 71.
  PutDimmU32(out, kFirstRecordField, headerSize + nameLength + authorLength);
  PutDimmU16(out, kNameLengthField, nameLength);
  PutDimmU32(out, kNameOffsetField, headerSize);
  PutDimmU16(out, kAuthorLengthField, authorLength);
  PutDimmU32(out, kAuthorOffsetField, headerSize + nameLength);
  PutDimmU32(out, kFontCountField, count);
  AppendDimmText(out, image.name);
  AppendDimmText(out, image.author);
  for (size_t i = 0; i < count; ++i) {
    const driver::FontDataEntry& font = image.fonts[i];
    const std::string name = StoredName(font.name);
    // The current size is where this record will begin, so it has to be taken before the record is
    // appended.
    PutDimmU32(out, kFirstOffsetField + 4 * i, out.size());
    const std::vector<uint8_t> record = RecordBytes(font, name.size() + 1, font.data.size() + 1);
    out.insert(out.end(), record.begin(), record.end());
    AppendDimmText(out, name);
    AppendDimmText(out, font.data);
  }
  // Three bytes only; the literal's NUL is not written.
  out.insert(out.end(), kTrailer, kTrailer + 3);
  return out;
}

// The four templates belong to the four sets from the first DIMM set on. For other sets the empty
// result makes MakeFileName give up.
std::u16string GFontDIMMFile::NameTemplateOf(int set) {
  const int index = set - GFontSetFiles::kFirstDimmSet;
  return index < 0 || index >= static_cast<int>(std::size(kNameTemplates)) ? std::u16string() : kNameTemplates[index];
}

std::u16string GFontDIMMFile::MakeFileName() {
  GOSFactory* factory = GOSFactory::Instance();
  const std::u16string nameTemplate = NameTemplateOf(set_);
  if (factory == nullptr || nameTemplate.empty()) return {};
  OLWString directory;
  factory->GetModuleDirectory(directory);
  OLWString path;
  if (!factory->MakeUniqueFileName(path, directory, OLWString(nameTemplate.c_str()), true)) {
    // Without a random name the set gets a name of its own, taken only when it is free.
    const char16_t fallback[] = {u'\\', u'k', u'z', u'm', u's', u'd', static_cast<char16_t>(u'0' + set_),
                                 u'.',  u'd', u'a', u't', 0};
    // The set number goes in as a single digit, so set 6 gets "\kzmsd6.dat".
    path = directory + fallback;
    if (!factory->CreateEmptyFile(path)) return {};
  }
  // From here on the destructor deletes the file unless a Write replaces it first.
  reservedEmpty_ = true;
  return std::u16string(path.Data(), path.Length());
}

// When a used set's file does not parse, the path still names that file while the image is a new
// one. A later write would replace it, so callers have to look at the result before they edit and
// flush.
bool GFontDIMMFile::ReadAll() {
  const bool inUse = GFontSetFiles::GetFontSetState(printer_, set_) == 1;
  if (inUse) {
    const OLWString stored = GFontSetFiles::GetFontSetFile(printer_, set_);
    path_.assign(stored.Data(), stored.Length());
  }
  std::vector<uint8_t> bytes;
  std::optional<Image> read;
  if (inUse && !path_.empty() && fontdimms::FontFileBytes::Read(path_, kMaxFileBytes, bytes)) read = Parse(bytes);
  if (!inUse || path_.empty()) path_ = MakeFileName();
  image_ = read ? *std::move(read) : NewImage();
  dirty_ = false;
  return read.has_value();
}

bool GFontDIMMFile::Flush() {
  if (!dirty_) return true;
  if (!Write()) return false;
  // Cleared only after a successful write, so a failed flush can be tried again.
  dirty_ = false;
  return true;
}

bool GFontDIMMFile::HasFont(const std::string& name) const {
  return std::any_of(image_.fonts.begin(), image_.fonts.end(),
                     [&](const driver::FontDataEntry& font) { return font.name == name; });
}

int GFontDIMMFile::SetFontEnabled(const std::string& name, bool enabled) {
  const auto font = FindDimmFont(image_.fonts, name);
  if (font == image_.fonts.end()) return 0;
  // The other seven bits are kept: 0x81 becomes 0x01 when enabled, and 0x01 becomes 0x81 when
  // disabled.
  font->formatAndHidden =
      static_cast<uint8_t>(enabled ? font->formatAndHidden & ~kDisabledBit : font->formatAndHidden | kDisabledBit);
  dirty_ = true;
  return 1;
}

int GFontDIMMFile::AddFont(const driver::FontDataEntry& font) {
  const bool writable = !font.symbolSets.empty() && font.symbolSets.size() <= driver::FontDataEntry::kMaxSymbolSets &&
                        font.name.size() < kMaxStringBytes && font.data.size() < kMaxStringBytes;
  if (!writable || HasFont(font.name)) return 0;
  // Serialize writes the fonts in list order, so inserting at the front also puts the newest first
  // in the file.
  image_.fonts.insert(image_.fonts.begin(), font);
  dirty_ = true;
  return 1;
}

int GFontDIMMFile::RemoveFont(const std::string& name) {
  const auto font = FindDimmFont(image_.fonts, name);
  if (font == image_.fonts.end()) return 0;
  image_.fonts.erase(font);
  dirty_ = true;
  return 1;
}

void GFontDIMMFile::SetName(const std::string& name) {
  // The cut keeps the name's length, NUL included, far below the limit of its 16-bit header field.
  image_.name = name.substr(0, kMaxNameBytes);
  dirty_ = true;
}

bool GFontDIMMFile::Write() {
  if (path_.empty()) return false;
  plat::ByteReader revision(image_.header);
  revision.Seek(kRevisionField);
  const uint32_t next = revision.ReadU32() + 1;
  // The revision goes up in a copy, so after a failed write the image still has the old number and
  // the next try uses the same one.
  Image written = image_;
  for (size_t i = 0; i < 4; ++i) written.header[kRevisionField + i] = static_cast<uint8_t>(next >> (8 * i));
  if (!fontdimms::FontFileBytes::Replace(path_, Serialize(written))) return false;
  image_.header = written.header;
  // The file now has contents, so the destructor must leave it alone even if recording it for the
  // set fails below.
  reservedEmpty_ = false;
  return GFontSetFiles::SetFontSetFile(printer_, set_, OLWString(path_.c_str(), static_cast<uint32_t>(path_.size())));
}
