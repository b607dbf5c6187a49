/*
 * Reads a PFM file into a font record by following offsets stored in the file, each checked
 * against its size before use. The face comes first, then the path through the extension table and
 * driver information to the selection string. That string is offered to the caller's acceptor,
 * reduced to the part a record keeps, and used to choose the symbol sets. The outcome tells how
 * far this got, so a caller can separate a damaged file from an unsupported font.
 */
#include "ui/controls/fontdimms/PfmFontReader.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/bytes/ByteReader.h"
#include "ui/controls/fontdimms/FontSymbolSets.h"

namespace fontdimms {
namespace {

constexpr size_t kTypeOffset = 66;
constexpr size_t kItalicOffset = 80;
constexpr size_t kWeightOffset = 83;
constexpr size_t kCharSetOffset = 85;
constexpr size_t kPixHeightOffset = 88;
constexpr size_t kPitchAndFamilyOffset = 90;
constexpr size_t kFirstCharOffset = 95;
constexpr size_t kLastCharOffset = 96;
constexpr size_t kDeviceOffset = 101;
constexpr size_t kFaceOffset = 105;
constexpr size_t kFixedExtensionOffset = 117;
constexpr size_t kWidthTableEnd = 121;
// Counted from the start of the extension table, not of the file; kEscapeField likewise counts
// from the driver information.
constexpr size_t kDriverInfoField = 22;
constexpr size_t kEscapeField = 8;
constexpr uint8_t kVariablePitch = 0x01;
constexpr uint8_t kDeviceFontMark = 0x80;
constexpr uint8_t kTrueTypeBit = 0x04;
constexpr uint8_t kConvertedKind = 2;
constexpr std::string_view kSecondSelectionMark = "~XL~";
constexpr size_t kShortestEscape = 4;

// The NUL-terminated text at `offset`; nothing when the offset lies outside the file or
// the text runs to its end without a NUL.
std::optional<std::string> PfmTextAt(std::span<const uint8_t> file, size_t offset) {
  if (offset >= file.size()) return std::nullopt;
  const auto rest = file.subspan(offset);
  const auto end = std::find(rest.begin(), rest.end(), uint8_t{0});
  if (end == rest.end()) return std::nullopt;
  return std::string(rest.begin(), end);
}

std::optional<uint32_t> PfmU32At(std::span<const uint8_t> file, size_t offset) {
  plat::ByteReader reader(file);
  reader.Seek(offset);
  const uint32_t value = reader.ReadU32();
  // The reader is asked only after the read, which covers both an offset outside the file and a
  // value cut off by its end.
  if (reader.Failed()) return std::nullopt;
  return value;
}

// Where the selection string lies: through the extension table and its driver
// information; nothing when an offset leaves the file.
std::optional<size_t> SelectionOffsetOf(std::span<const uint8_t> file, bool postScript) {
  size_t extension = kFixedExtensionOffset;
  if ((file[kPitchAndFamilyOffset] & kVariablePitch) != 0 && !postScript) {
    const uint8_t first = file[kFirstCharOffset];
    const uint8_t last = file[kLastCharOffset];
    if (last < first) return std::nullopt;
    // A variable-pitch font has a table of 2-byte widths before the extension, and its size
    // depends on the character range. For characters 32 to 255 the extension starts at 121 + 2 *
    // 223 = 567.
    extension = kWidthTableEnd + 2 * static_cast<size_t>(last - first);
  }
  const std::optional<uint32_t> driverInfo = PfmU32At(file, extension + kDriverInfoField);
  if (!driverInfo) return std::nullopt;
  const std::optional<uint32_t> escape = PfmU32At(file, size_t{*driverInfo} + kEscapeField);
  if (!escape || *escape >= file.size()) return std::nullopt;
  return *escape;
}

// The selection string the printer takes: the one found, or the one after a "~XL~" mark
// behind it. Nothing when neither is taken.
std::optional<std::string> AcceptedSelection(std::span<const uint8_t> file, size_t offset, const std::string& first,
                                             const PfmFontReader::Acceptor& accepts) {
  if (accepts(first)) return first;
  // Steps over the first string and its NUL: a 10-byte string at offset 600 puts the mark at 611
  // and the second string at 615.
  const size_t after = offset + first.size() + 1;
  if (after >= file.size() || file.size() - after <= kSecondSelectionMark.size()) return std::nullopt;
  const std::string_view mark(reinterpret_cast<const char*>(file.data() + after), kSecondSelectionMark.size());
  if (mark != kSecondSelectionMark) return std::nullopt;
  std::optional<std::string> second = PfmTextAt(file, after + kSecondSelectionMark.size());
  if (!second || !accepts(*second)) return std::nullopt;
  return second;
}

// The selection string a record keeps: the text between the second and third "!" of a
// PCL XL reference, or a PCL escape beginning ESC "(" whole. Nothing for any other.
std::optional<std::string> RecordSelectionOf(const std::string& accepted, bool& xlReference) {
  xlReference = accepted.find('!') != std::string::npos;
  if (xlReference) {
    const size_t first = accepted.find('!');
    const size_t second = accepted.find('!', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const size_t third = accepted.find('!', second + 1);
    if (third == std::string::npos) return std::nullopt;
    // For "a!b!c!d" this keeps "c"; two marks in a row give an empty string, which still counts as
    // a selection.
    return accepted.substr(second + 1, third - second - 1);
  }
  if (accepted.size() < kShortestEscape || accepted[0] != '\x1b' || accepted[1] != '(') return std::nullopt;
  return accepted;
}

std::vector<uint16_t> SymbolSetsOf(const std::string& selection, bool xlReference, uint8_t charSet) {
  const uint16_t named = FontSymbolSets::CodeOfSelection(selection, xlReference);
  const uint16_t own = FontSymbolSets::CodeOfCharSet(charSet);
  // The set named by the selection goes first, followed by the one from the character set byte.
  // When both agree or none is named, a single code is left, to which an XL reference adds
  // kSeveralSets.
  if (named != 0 && named != own) return {named, own};
  if (xlReference) return {own, FontSymbolSets::kSeveralSets};
  return {own};
}

}  // namespace

PfmFont PfmFontReader::Read(std::span<const uint8_t> file, const Acceptor& accepts) {
  PfmFont font;
  // The lower bound of 117 bytes lets the fixed header fields below be indexed directly, since
  // they all lie before that offset.
  if (file.size() >= kMaxFileBytes || file.size() < kFixedExtensionOffset) return font;
  plat::ByteReader header(file);
  header.Seek(kFaceOffset);
  std::optional<std::string> face = PfmTextAt(file, header.ReadU32());
  if (!face) return font;
  font.face = *std::move(face);
  header.Seek(kDeviceOffset);
  const uint32_t deviceOffset = header.ReadU32();
  const std::optional<std::string> device = deviceOffset == 0 ? std::nullopt : PfmTextAt(file, deviceOffset);
  // Decided before the selection is looked up, because a PostScript font keeps its extension at
  // the fixed offset even with variable pitch.
  font.postScript = device && *device == "PostScript";

  const std::optional<size_t> selectionOffset = SelectionOffsetOf(file, font.postScript);
  const std::optional<std::string> found =
      selectionOffset ? PfmTextAt(file, *selectionOffset) : std::optional<std::string>();
  if (!found) return font;
  // The file has proved readable up to its selection string, so the returns from here on report an
  // unsupported font, with its face filled in.
  font.outcome = PfmFont::Outcome::kUnsupported;
  const std::optional<std::string> accepted = AcceptedSelection(file, *selectionOffset, *found, accepts);
  bool xlReference = false;
  std::optional<std::string> selection = accepted ? RecordSelectionOf(*accepted, xlReference) : std::nullopt;
  if (!selection) return font;

  font.selection = *std::move(selection);
  header.Seek(kTypeOffset);
  const uint16_t type = header.ReadU16();
  header.Seek(kWeightOffset);
  font.record.weight = header.ReadU16();
  header.Seek(kPixHeightOffset);
  font.record.fontValue = header.ReadU16();
  font.record.italic = file[kItalicOffset];
  font.record.pitchAndFamily = file[kPitchAndFamilyOffset];
  // Only the high byte of the type counts: with 0x80 there, a pitch and family of 0x11 is stored
  // as 0x15.
  if ((type >> 8) == kDeviceFontMark) font.record.pitchAndFamily |= kTrueTypeBit;
  font.record.formatAndHidden = kConvertedKind;
  font.record.symbolSets = SymbolSetsOf(font.selection, xlReference, file[kCharSetOffset]);
  font.record.name = font.face;
  font.record.data = font.selection;
  // Set last, once the whole record is filled, so this outcome vouches for every field above.
  font.outcome = PfmFont::Outcome::kConverted;
  return font;
}

}  // namespace fontdimms
