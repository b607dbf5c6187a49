// The text of the PCL XL writer: for each text graphic the font is found among those
// downloaded or in the printer, or downloaded (TrueType or bitmap), the characters the
// text needs are sent, the font is selected and the text is written with its advances.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GMedia.h"
#include "model/values/GDataBlock.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/fonts/text/GTextEscapements.h"
#include "writers/fonts/text/GTextString.h"
#include "writers/fonts/text/GScaledFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/XLOperators.h"
#include "writers/pclxl/fonts/GXLCharCodeMapper.h"
#include "writers/pclxl/fonts/GXLDownloadedFontList.h"
#include "writers/pclxl/fonts/GXLFontHandle.h"
#include "writers/pclxl/fonts/XLFontData.h"

namespace {

constexpr float kBoldValue = 0.015F;
constexpr float kItalicShear = 0.31623F;
// Written in place of a character size of zero or less, so the size in the SetFont operator stays
// above zero.
constexpr float kSmallestCharSize = 0.000001F;
constexpr uint16_t kMostCharacters = 1024;
constexpr uint16_t kUnnamedCode = 0xFFFF;
// Added to a glyph index before it is recorded, because glyphs and 16-bit character codes share
// one set in the font's record. Glyph 65 is kept as 65601 and character 65 as 65, so the two
// cannot be mistaken for each other.
constexpr uint32_t kGlyphIndexMark = 0x10000;
// A flat estimate for each character, used only to make room beforehand; the font's record later
// grows by the bytes really sent.
constexpr uint32_t kTrueTypeGlyphAllowance = 250;
// The largest count that the 16-bit field of ReadFontHeader can hold.
constexpr uint32_t kHeaderChunk = 65535;
constexpr uint32_t kTrueTypeHeaderMemory = 682;
constexpr uint32_t kBitmapHeaderMemory = 658;
// This value and the next one are part of the memory asked for but are left out of the size kept
// in the font's record.
constexpr uint32_t kBitmapHeaderUnrecorded = 8;
constexpr uint32_t kTrueTypeHeaderUnrecorded = 32;
constexpr int32_t kJapaneseSet = 17;
constexpr uint16_t kYenCode = 165;
constexpr uint16_t kHalfWidthDotCode = 65381;
constexpr uint32_t kScaleByPageFlag = 0x10000;
constexpr char kNoFont[] = "No Font";

const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

std::string Text(const OLCString& text) { return std::string(text.Data(), text.Length()); }

bool IsVertical(const GDownloadableFontProxy& font) {
  const OLCString& name = font.Descriptor().name;
  // A leading '@' marks the vertical form of a font, as in Windows font names. The length test
  // keeps an empty name from being indexed.
  return name.Length() > 0 && name.Data()[0] == '@';
}

// The download encoding of a font first drawn with text of the encoding: download codes
// for glyph indices, Unicode and the double-byte sets, else the text's own.
int32_t DownloadEncodingFor(int32_t textEncoding) {
  // Set 17, for instance, lies in 16 to 23 and gives download codes. DrawText converts a text
  // whose own encoding differs from the result.
  return textEncoding == GTextString::kGlyphIndexEncoding || (textEncoding >= 16 && textEncoding <= 23)
             ? GTextString::kDownloadCodeEncoding
             : textEncoding;
}

// Pages of 256 characters a font of n characters spans, and whether it needs 16-bit codes.
struct CharacterPages {
  uint32_t pages = 1;
  uint32_t wide = 0;
};
CharacterPages PagesOf(uint32_t characters) {
  // Up to 255 characters are one page with 8-bit codes. 256 characters are still one page, since
  // 511 / 256 is 1, but need wide codes; 1024 give 1279 / 256, which is 4 pages.
  if (characters <= 255) return {};
  return {(characters + 255) / 256, 1};
}

// A scale of zero is read as not set, since taken literally it would shrink the text to nothing.
float ScaleOrOne(float scale) { return scale == 0.0F ? 1.0F : scale; }

// The font's size in pixels; a bitmap font's at the page scale its glyphs are drawn at.
int16_t BitmapPixelSize(const GDownloadableFontProxy& font, const GXLFontHandle& handle) {
  const auto [xScale, yScale] = handle.XLFont().PageScale();
  // A TrueType or device font keeps its plain size here, because its scale is sent apart in the
  // selection; a bitmap font has the scale drawn into its glyphs.
  if (handle.Kind() != GXLDownloadedFont::kBitmapFont) return font.Descriptor().size;
  return GScaledFont(&font, xScale, yScale).ScaledSize();
}

bool SameFontSelection(const GCheetah::TextState& a, const GCheetah::TextState& b) {
  // Only what the SetFont operator carries is compared. Boldness, shear, scale, angle and writing
  // mode have operators of their own in SelectFont and do not force the font to be selected again.
  return a.fontName == b.fontName && a.charSize == b.charSize && a.symbolSet == b.symbolSet;
}

}  // namespace

// The characters of a text as the printer gets them, with the code that finds each one's
// glyph in the font.
struct GCheetah::TextCodes {
  // The text in the font's download encoding, as it goes into the stream. The pointer is borrowed,
  // so a converted text has to live until WriteText is done with it.
  const GTextString* sent = nullptr;
  // The text as it was given, whose codes and encoding are used for the glyph search. Position i
  // has to mean the same character in both texts.
  const GTextString* original = nullptr;
  uint16_t SentCode(uint32_t i) const { return sent->CodeAt(i); }
  uint16_t LookupCode(uint32_t i) const { return original->CodeAt(i); }
  int32_t LookupEncoding() const { return original->Encoding(); }
};

void GCheetah::ResetTextState() { textState_ = TextState(); }

void GCheetah::MakePrinterMemory(uint32_t needed) {
  // Fonts are evicted one by one until enough is free or the list has nothing left to give up, so
  // memory can still be short when this returns.
  while (Budget().FreeBytes() < needed && fontList_->EvictLeastRecentlyUsed() != 0) {
  }
}

uint16_t GCheetah::RasterOpForIndex(uint16_t n) const {
  static constexpr std::array<uint16_t, 16> kCodes = {204, 1, 2, 3, 84, 221, 86, 87, 168, 169, 170, 171, 252, 253,
                                                      252, 51};
  // The index counts from 1 and wraps around: 1 gives the first entry, 204, and 16 the last, 51.
  // Adding 15 before the remainder lets 0 reach the last entry without going below zero, and 17 is
  // the same as 1.
  return kCodes[(uint32_t{n} + kCodes.size() - 1) % kCodes.size()];
}

uint16_t GCheetah::RemoveFont(const OLCString& fontName) {
  XLRemoveFont(stream_.get(), reinterpret_cast<const uint8_t*>(fontName.Data()), fontName.Length());
  // When the selected font itself is removed, the remembered name is replaced by one that no
  // download gets, as those start with a number. The next SelectFont then sees a difference and
  // sends SetFont again.
  if (Text(fontName) == textState_.fontName) textState_.fontName = kNoFont;
  return OutputStatus();
}

// Header data in chunks of at most 65535 bytes; with padding, zeros bring the whole to a
// multiple of 4, in the last chunk while the whole stays below 65536 bytes.
void GCheetah::SendFontHeaderChunks(const std::vector<uint8_t>& bytes, bool pad) {
  XLStream* s = stream_.get();
  // Each chunk states its length twice, in the operator and before the data, and both have to
  // match the bytes that follow.
  const auto chunk = [s](const uint8_t* data, uint32_t count) {
    XLReadFontHeader(s, static_cast<uint16_t>(count));
    XLWriteDataLength(s, count);
    XLWriteBytes(s, data, count);
  };
  // The outer remainder turns 4 into 0: 10 bytes need 2 zeros, and 12 bytes need none rather than
  // 4.
  const uint32_t padding = pad ? (4 - bytes.size() % 4) % 4 : 0;
  if (bytes.size() + padding <= kHeaderChunk) {
    std::vector<uint8_t> padded(bytes);
    padded.resize(bytes.size() + padding, 0);
    chunk(padded.data(), static_cast<uint32_t>(padded.size()));
    return;
  }
  // Reached when data and padding together pass 65535. 65534 bytes with 2 of padding make 65536,
  // so the data goes out as one chunk and the zeros follow in a chunk of their own.
  for (size_t at = 0; at < bytes.size(); at += kHeaderChunk) {
    chunk(bytes.data() + at, static_cast<uint32_t>(std::min<size_t>(kHeaderChunk, bytes.size() - at)));
  }
  const std::array<uint8_t, 3> zeros{};
  if (padding != 0) chunk(zeros.data(), padding);
}

// Answers false before anything is written when the font cannot supply what the header needs, so a
// false result leaves the stream untouched. On success the record holds a size above zero, which
// DownloadCharacters takes as a sign that the header is in the printer.
bool GCheetah::SendTrueTypeHeader(GDownloadableFontProxy& font, GXLFontHandle& handle, int32_t requestedType) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return false;
  const bool vertical = IsVertical(font);
  uint16_t glyphs = 0;
  int16_t descender = 0;
  // A vertical font needs its typographic descender on top of the tables that every font must have
  // here.
  if (source->TableLength(ttf::kHead) == 0 || source->TableLength(ttf::kMaxp) == 0 ||
      source->TableLength(ttf::kHhea) == 0 || source->TableLength(ttf::kHmtx) == 0 ||
      source->GetNumGlyphs(glyphs) == 0 || (vertical && source->GetTypoDescender(descender) == 0)) {
    return false;
  }
  const GFontDescriptor& descriptor = font.Descriptor();
  // A last character of 0 counts as an unknown range and gets 1024. Otherwise 32 to 255 gives 224;
  // the first character is held to the last, so a reversed range gives 1 instead of wrapping
  // around. The 32-bit arithmetic also keeps 0 to 65535 from overflowing.
  const uint32_t span = descriptor.lastCharacter == 0
                            ? kMostCharacters
                            : uint32_t{descriptor.lastCharacter} - std::min(descriptor.firstCharacter,
                                                                             descriptor.lastCharacter) + 1;
  const auto characters = static_cast<uint16_t>(std::min<uint32_t>(span, kMostCharacters));
  xlfont::TrueTypeHeaderRequest request;
  request.symbolSet = xlfont::SymbolSetFor(handle.Encoding());
  request.characterCount = characters;
  request.characterSet = descriptor.glyphSelector;
  request.downloadEncoding = handle.Encoding();
  request.requestedType = requestedType;
  request.vertical = vertical;
  request.typoDescender = descender;
  const xlfont::TrueTypeHeader header = xlfont::MakeTrueTypeHeader(*source, request);
  const CharacterPages pages = PagesOf(characters);
  // With a font overhead of 1, 224 characters and 300 glyphs, this is ((1 + 1 + 0) * 256 + 300) *
  // 4 + 682 = 3930 bytes plus the table segment.
  const uint32_t memory = ((Budget().GetFontOverhead() + pages.pages + pages.wide) * 256 + glyphs) * 4 +
                          header.tableSegmentLength + kTrueTypeHeaderMemory;
  // Room is made before BeginFontHeader, so that anything an eviction writes cannot land between
  // the header's operators.
  MakePrinterMemory(memory);
  const std::string name = Text(handle.Name());
  XLStream* s = stream_.get();
  XLBeginFontHeader(s, Bytes(name), static_cast<uint32_t>(name.size()), 0);
  SendFontHeaderChunks(header.bytes, true);
  XLEndFontHeader(s);
  handle.Font().SetValue1(static_cast<int16_t>(characters));
  // SendTrueTypeGlyph relies on this to choose the longer character header, so both vertical
  // tables have to be there. It is set before the first glyph is sent.
  handle.XLFont().SetVerticalMetrics(source->TableLength(ttf::kVhea) != 0 && source->TableLength(ttf::kVmtx) != 0);
  // The table segment is taken off again along with the 32 bytes: the 3930 of the example above is
  // recorded as 3898.
  handle.Font().AddSize(memory - header.tableSegmentLength - kTrueTypeHeaderUnrecorded);
  handle.Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
  return true;
}

// One TrueType glyph as the character `code`, with every component of a composite glyph
// not sent yet (as unnamed characters); answers the bytes sent.
uint32_t GCheetah::SendTrueTypeGlyph(GFontSource& source, GXLFontHandle& handle, uint16_t code, uint16_t glyph,
                                     bool vertical) {
  std::unique_ptr<GDataBlock> data;
  const uint32_t length = source.GlyphData(glyph, data);
  const uint8_t* bytes = length == 0 || data == nullptr ? nullptr : data->Data();
  // A glyph without an outline, such as a space, gives 0 bytes and still goes out as a bare
  // header. The smaller of the two lengths keeps the write inside the block.
  const uint32_t glyphBytes = bytes == nullptr ? 0 : std::min(length, data->Size());
  const bool withVertical = vertical && handle.XLFont().HasVerticalMetrics();
  // The character header takes 10 bytes, or 12 with vertical metrics, so 100 bytes of outline make
  // 110 or 112. The sum has to equal what is written below, as it is announced ahead of the data.
  const uint32_t size = glyphBytes + (withVertical ? 12 : 10);
  if (size > 0xFFFF) return 0;  // its length would not fit the character header
  // Recorded before the components are followed, so that a glyph that refers back to itself,
  // directly or through others, ends the recursion instead of repeating it.
  handle.Font().AddCharacter(kGlyphIndexMark + glyph);
  xlfont::GlyphMetrics metrics;
  (void)source.GetHMetrics(glyph, metrics.advance, metrics.leftSideBearing);
  uint16_t verticalAdvance = 0;
  if (withVertical) (void)source.GetVMetrics(glyph, verticalAdvance, metrics.topSideBearing);
  XLStream* s = stream_.get();
  XLReadChar(s, code, size);
  XLWriteDataLength(s, size);
  const std::vector<uint8_t> header = xlfont::TrueTypeCharacterHeader(glyphBytes, metrics, glyph, withVertical);
  XLWriteBytes(s, header.data(), static_cast<uint32_t>(header.size()));
  if (glyphBytes != 0) XLWriteBytes(s, bytes, glyphBytes);
  uint32_t sent = size;
  const std::vector<uint16_t> components =
      xlfont::ComponentGlyphs(std::span<const uint8_t>(bytes == nullptr ? nullptr : bytes, glyphBytes));
  // The composite's own data is complete at this point, so its components can follow as further
  // characters inside the same BeginChar and EndChar pair, which the caller writes.
  for (uint16_t component : components) {
    if (!handle.Font().HasCharacter(kGlyphIndexMark + component)) {
      sent += SendTrueTypeGlyph(source, handle, kUnnamedCode, component, vertical);
    }
  }
  return sent;
}

// Sends the glyphs a TrueType font gets before any text: glyph 0 and, for the Japanese set, one
// more. It has to follow a successful SendTrueTypeHeader, which settles whether there are vertical
// metrics.
void GCheetah::SendDefaultGlyphs(GDownloadableFontProxy& font, GXLFontHandle& handle) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return;
  const std::string name = Text(handle.Name());
  XLStream* s = stream_.get();
  XLBeginChar(s, Bytes(name), static_cast<uint32_t>(name.size()));
  const bool vertical = IsVertical(font);
  // Glyph 0 is the one TrueType fonts keep for missing characters, so it is sent without a
  // character code of its own.
  uint32_t sent = SendTrueTypeGlyph(*source, handle, kUnnamedCode, 0, vertical);
  if (font.Descriptor().glyphSelector == kJapaneseSet) {
    const int32_t encoding = handle.Encoding();
    // A Unicode font gets code 65381, looked up as Unicode; set 17 and download codes get 165,
    // looked up in set 17. Other encodings get no extra character.
    const uint16_t code = encoding == GTextString::kUnicodeEncoding ? kHalfWidthDotCode : kYenCode;
    if (encoding == GTextString::kUnicodeEncoding || encoding == kJapaneseSet ||
        encoding == GTextString::kDownloadCodeEncoding) {
      const uint16_t glyph = source->GlyphIndex(code, encoding == GTextString::kUnicodeEncoding ? encoding : kJapaneseSet);
      // An index of 0 means that the font lacks the character, and glyph 0 has been sent already.
      if (glyph != 0) sent += SendTrueTypeGlyph(*source, handle, code, glyph, vertical);
    }
  }
  XLEndChar(s);
  handle.Font().AddSize(sent);
}

// The codes of the text not sent yet, each once.
std::vector<uint32_t> GCheetah::NewCharacters(const GXLFontHandle& handle, const TextCodes& codes) {
  // Positions are collected rather than codes, because the caller needs both the sent code and the
  // lookup code of the same character.
  std::vector<uint32_t> positions;
  std::vector<uint16_t> seen;
  for (uint32_t i = 0; i < codes.sent->Length(); ++i) {
    const uint16_t code = codes.SentCode(i);
    // A code is skipped if the printer has it or if it came up earlier in this text. For abca with
    // b already sent, the result is positions 0 and 2.
    if (handle.Font().HasCharacter(code) || std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
    seen.push_back(code);
    positions.push_back(i);
  }
  return positions;
}

// Brings the printer up to date with one text: finds the missing characters, makes room, sends the
// header if the font has none there, then sends the glyphs. DrawText calls it before it selects
// the font and writes the text.
void GCheetah::DownloadCharacters(GDownloadableFontProxy& font, GXLFontHandle& handle, const TextCodes& codes,
                                  int32_t requestedType) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return;
  const bool trueType = handle.Kind() == GXLDownloadedFont::kTrueTypeFont;
  std::vector<uint32_t> fresh = NewCharacters(handle, codes);
  // The font would outgrow the number of characters its header allows: 1020 sent and 6 new ones
  // are more than 1024. The font is freed, and the missing characters are worked out again from
  // the record as it then stands. A negative capacity counts as 0.
  if (handle.Downloaded() + fresh.size() > static_cast<size_t>(std::max<int16_t>(handle.Capacity(), 0))) {
    handle.Font().Free();
    fresh = NewCharacters(handle, codes);
  }
  if (fresh.empty()) return;
  const uint32_t pixelSize = static_cast<uint32_t>(std::max<int16_t>(BitmapPixelSize(font, handle), 0));
  // A bitmap character is estimated as a square of the pixel size: at 48 pixels it is 48 / 8 * 48
  // = 288 bytes, so ten need 2880. Ten TrueType characters need 2500 at any size.
  MakePrinterMemory(static_cast<uint32_t>(fresh.size()) *
                    (trueType ? kTrueTypeGlyphAllowance : (pixelSize / 8) * pixelSize));
  // A size of 0 stands for a font without a header in the printer, for example because NewDownload
  // could not send one. It is tested after the freeing and evicting above, so that it sees their
  // outcome.
  if (handle.Font().Size() == 0) {
    if (!trueType) SendBitmapHeader(font, handle);
    else if (SendTrueTypeHeader(font, handle, requestedType)) SendDefaultGlyphs(font, handle);
    // Glyphs of a font the printer has no header of would be refused.
    else return;
  }
  const std::string name = Text(handle.Name());
  XLStream* s = stream_.get();
  bool begun = false;
  uint32_t sent = 0;
  for (uint32_t i : fresh) {
    const uint16_t code = codes.SentCode(i);
    // Recorded before the glyph is looked up, so a character the font does not have is not
    // searched for again with each new text.
    handle.Font().AddCharacter(code);
    handle.Font().AddToValue2(1);
    const uint16_t lookup = codes.LookupCode(i);
    uint32_t bytes = 0;
    if (!begun) XLBeginChar(s, Bytes(name), static_cast<uint32_t>(name.size()));
    if (trueType) {
      // The glyph is found by the text's original code and encoding but sent under the converted
      // code, the one the text operators will use. Where the font has no such glyph, nothing is
      // sent for the character.
      const uint16_t glyph = source->GlyphIndex(lookup, codes.LookupEncoding());
      if (glyph != 0) bytes = SendTrueTypeGlyph(*source, handle, code, glyph, IsVertical(font));
    } else {
      bytes = SendBitmapGlyph(font, handle, code, lookup);
    }
    begun = true;
    sent += bytes;
  }
  if (begun) XLEndChar(s);
  handle.Font().AddSize(sent);
}

// The bitmap counterpart of SendTrueTypeHeader. Its header is made from the encoding, the
// character count and the session resolution, not from font tables, so there is no failure to
// report.
void GCheetah::SendBitmapHeader(GDownloadableFontProxy& font, GXLFontHandle& handle) {
  const GFontDescriptor& descriptor = font.Descriptor();
  const uint32_t span = descriptor.lastCharacter == 0
                            ? kMostCharacters
                            : uint32_t{descriptor.lastCharacter} - std::min(descriptor.firstCharacter,
                                                                             descriptor.lastCharacter) + 1;
  const auto characters = static_cast<uint16_t>(std::min<uint32_t>(span, kMostCharacters));
  const CharacterPages pages = PagesOf(characters);
  // With a font overhead of 1 and 224 characters, this is (1 + 1 + 0) * 1024 + 658 = 2706 bytes,
  // of which 2698 are recorded below.
  const uint32_t memory = (Budget().GetFontOverhead() + pages.pages + pages.wide) * 1024 + kBitmapHeaderMemory;
  MakePrinterMemory(memory);
  const std::string name = Text(handle.Name());
  XLStream* s = stream_.get();
  XLBeginFontHeader(s, Bytes(name), static_cast<uint32_t>(name.size()), 0);
  SendFontHeaderChunks(
      xlfont::MakeBitmapHeader(xlfont::SymbolSetFor(handle.Encoding()), characters, xResolution_, yResolution_),
      false);
  XLEndFontHeader(s);
  handle.Font().SetValue1(static_cast<int16_t>(characters));
  handle.Font().AddSize(memory - kBitmapHeaderUnrecorded);
}

// A character rendered at the font's size, or drawn at the handle's page scale through a
// scaled font; its rows cut to whole bytes.
uint32_t GCheetah::SendBitmapGlyph(GDownloadableFontProxy& font, const GXLFontHandle& handle, uint16_t code,
                                   uint16_t lookup) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return 0;
  GGlyphBox box;
  std::vector<uint8_t> image;
  const auto [xScale, yScale] = handle.XLFont().PageScale();
  // An exact comparison is enough, because BitmapPageScale answers exactly 1 for fonts that do not
  // scale with the page.
  if (xScale == 1.0F && yScale == 1.0F) {
    GFontSource::GlyphBitmap bitmap;
    if (!source->CharacterBitmap(lookup, bitmap)) return 0;
    box = GGlyphBox{bitmap.xOffset, bitmap.yOffset, bitmap.width, bitmap.height};
    image = std::move(bitmap.rows);
  } else {
    const GScaledFont scaled(&font, xScale, yScale);
    // A glyph that the scaled font cannot draw goes out as an empty character of 0 by 0, whereas
    // one the source cannot render above is not sent at all.
    if (scaled.GetGlyph(lookup, 0, box, image) == 0) box.width = box.height = 0;
  }
  // Negative sizes would turn into huge values in the unsigned arithmetic below.
  if (box.width < 0 || box.height < 0) return 0;
  const auto width = static_cast<uint32_t>(box.width);
  const auto height = static_cast<uint32_t>(box.height);
  // The image pads its rows to 32 bits, while the stream takes whole bytes: a width of 35 gives 5
  // bytes to send out of each 8 in the image.
  const uint32_t rowBytes = (width + 7) / 8;
  const uint32_t paddedRow = (width + 31) / 32 * 4;
  std::vector<uint8_t> rows;
  rows.reserve(size_t{rowBytes} * height);
  // Copying stops at the last row that the image holds in full, so a short image is not read past
  // its end.
  for (uint32_t y = 0; y < height && size_t{y + 1} * paddedRow <= image.size(); ++y) {
    rows.insert(rows.end(), image.begin() + y * paddedRow, image.begin() + y * paddedRow + rowBytes);
  }
  // Missing rows are filled with zeros, since the size announced next counts all of them: 35 by 20
  // pixels give 5 * 20 + 10 = 110 bytes.
  rows.resize(size_t{rowBytes} * height, 0);
  const uint32_t size = static_cast<uint32_t>(rows.size()) + 10;
  XLStream* s = stream_.get();
  XLReadChar(s, code, size);
  XLWriteDataLength(s, size);
  const std::vector<uint8_t> header =
      xlfont::BitmapCharacterHeader(box.x, box.y, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  XLWriteBytes(s, header.data(), static_cast<uint32_t>(header.size()));
  XLWriteBytes(s, rows.data(), static_cast<uint32_t>(rows.size()));
  return size;
}

// Makes a font record, attaches a clone of it to the font and sends the header through that clone;
// the record itself ends up in the list. The glyphs of the text are left to DownloadCharacters.
// The answer is null when the source allows no kind of download.
GXLFontHandle* GCheetah::NewDownload(GDownloadableFontProxy& font, int32_t textEncoding,
                                     const std::pair<float, float>& pageScale) {
  GFontSource* source = GFontSource::Of(font.Font());
  const uint8_t flags = source == nullptr ? 0 : source->DownloadFlags();
  if ((flags & (GFontSource::kTrueTypeDownload | GFontSource::kBitmapDownload)) == 0) return nullptr;
  // TrueType is preferred when the source offers both kinds.
  const bool trueType = (flags & GFontSource::kTrueTypeDownload) != 0;
  auto record = std::make_unique<GXLFontHandle>(
      *this, trueType ? GXLDownloadedFont::kTrueTypeFont : GXLDownloadedFont::kBitmapFont);
  // The running number keeps names apart, even for two downloads of the same font. The seventh
  // TrueType font, for instance, could be called 7TT followed by the font's name.
  const std::string name = std::to_string(NextFontName()) + (trueType ? "TT" : "BM") + Text(font.Descriptor().name);
  record->SetName(OLCString(name.data(), static_cast<uint32_t>(name.size())));
  // The encoding is settled by the first text drawn with the font; DrawText converts later texts
  // that differ.
  record->Font().SetValue3(DownloadEncodingFor(textEncoding));
  record->Font().SetValue1(0);
  // Only bitmap glyphs are bound to a scale. A TrueType download serves every scale, as SelectFont
  // sends the scale separately.
  if (!trueType) record->XLFont().SetPageScale(pageScale);
  font.SetAttachment(record->Clone());
  auto* handle = static_cast<GXLFontHandle*>(font.Attachment());
  if (trueType) {
    if (SendTrueTypeHeader(font, *handle, textEncoding)) {
      SendDefaultGlyphs(font, *handle);
    } else {
      // Without a header the record still gets a use stamp and is listed below. Its size stays 0,
      // so DownloadCharacters tries the header again.
      handle->Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
    }
  } else {
    SendBitmapHeader(font, *handle);
  }
  // Added only after the header is sent, so the evictions made on its behalf cannot choose the
  // font that is being set up.
  fontList_->Add(font.Descriptor(), font.Placement(), std::move(record));
  return handle;
}

bool GCheetah::MatchesDeviceFont(const GDownloadableFontProxy& font, const GDeviceFontDescription& description) {
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  const std::vector<int32_t>& sets = description.SymbolSets().Items();
  if (description.Weight() != static_cast<uint16_t>(placement.requestedWeight) ||
      (description.Italic() != 0) != (placement.italicRequested != 0) ||
      std::find(sets.begin(), sets.end(), descriptor.glyphSelector) == sets.end() ||
      description.Name() != descriptor.name) {
    return false;
  }
  // A description with a format other than 0 fits any size. With format 0 the size has to be equal
  // and the font unscaled, because DeviceFontSelection sends no scale for it.
  return description.Format() != 0 || (description.FontValue() == descriptor.size &&
                                       ScaleOrOne(descriptor.xScale) == 1.0F && ScaleOrOne(descriptor.yScale) == 1.0F);
}

// Searches the printer's font lists in order and answers the first description that fits, or null.
// The result still belongs to its list.
const GDeviceFontDescription* GCheetah::FindDeviceFontDescription(const GDownloadableFontProxy& font) {
  GDeviceFontListComposite* lists = GetDeviceFontList();
  if (lists == nullptr) return nullptr;
  std::unique_ptr<MCountedPtrIterator> each(lists->NewIterator());
  while (each != nullptr && each->Advance()) {
    auto* list = dynamic_cast<GDeviceFontList*>(each->Current());
    const GDeviceFontDescription* found = nullptr;
    // The lambda captures nothing, so the font reaches it through the user pointer. The cast that
    // drops const below is there only for that pointer's type, and the font is just read.
    const auto matches = [](const GDeviceFontDescription* description, void* user) -> int {
      const auto* request = static_cast<const GDownloadableFontProxy*>(user);
      return description != nullptr && MatchesDeviceFont(*request, *description) ? 1 : 0;
    };
    if (list != nullptr &&
        list->FindFirst(matches, const_cast<void*>(static_cast<const void*>(&font)), found) && found != nullptr) {
      return found;
    }
  }
  return nullptr;
}

// Ties the font to one the printer already has, if a description matches and the placement does
// not forbid resident fonts. Nothing is downloaded, but the handle is attached and listed like
// that of a download.
GXLFontHandle* GCheetah::MatchDeviceFont(GDownloadableFontProxy& font) {
  if ((font.Placement().flags & GFontPlacement::kNoResidentFont) != 0) return nullptr;
  const GDeviceFontDescription* description = FindDeviceFontDescription(font);
  if (description == nullptr) return nullptr;
  auto record = std::make_unique<GXLFontHandle>(*this, GXLDownloadedFont::kDeviceFont);
  record->SetDescription(description);
  record->SetName(description->Name());
  const GFontDescriptor& descriptor = font.Descriptor();
  const uint32_t codes = static_cast<uint16_t>(descriptor.lastCharacter - descriptor.firstCharacter + 1);
  const uint32_t pages = codes > 255 ? (descriptor.lastCharacter - descriptor.firstCharacter) / 256 + 1 : 1;
  const uint32_t wide = codes > 255 ? 1 : 0;
  // A resident font also takes its share of the overhead: codes 32 to 255 with an overhead of 1
  // count as (1 + 1 + 0) * 1024 = 2048 bytes.
  record->Font().AddSize((Budget().GetFontOverhead() + pages + wide) * 1024);
  font.SetAttachment(record->Clone());
  fontList_->Add(font.Descriptor(), font.Placement(), std::move(record));
  return static_cast<GXLFontHandle*>(font.Attachment());
}

std::pair<float, float> GCheetah::BitmapPageScale(const GDownloadableFontProxy& font) {
  // With a fixed scale of 1, one bitmap download serves such a font whatever the page's scale is.
  if ((font.Placement().flags & GFontPlacement::kScalesWithPage) == 0) return {1.0F, 1.0F};
  return GraphicStateScale();
}

// Looks for a usable font from the cheapest source to the dearest: the handle attached to the
// font, the list of known fonts, the printer's own fonts, and last a new download. Null means the
// text cannot be drawn with this font.
GXLFontHandle* GCheetah::FontHandleFor(GDownloadableFontProxy& font, int32_t textEncoding,
                                       const std::pair<float, float>& pageScale) {
  auto* current = dynamic_cast<GXLFontHandle*>(font.Attachment());
  // An attached handle may stem from another writer or have been unloaded since, so both are
  // checked. A bitmap font must also have been drawn at the present scale.
  if (current != nullptr && &current->Font().Owner() == this && current->Font().IsLoaded() != 0 &&
      (current->Kind() != GXLDownloadedFont::kBitmapFont || current->XLFont().PageScale() == pageScale)) {
    return current;
  }
  // FindFont has no argument for the scale, so the list has to be told before the search.
  fontList_->SetPageScale(pageScale);
  if (auto* found = dynamic_cast<GXLFontHandle*>(fontList_->FindFont(font))) {
    // The clone becomes the font's attachment, so the next text with it can end at the check
    // above.
    font.SetAttachment(found->Clone());
    return static_cast<GXLFontHandle*>(font.Attachment());
  }
  // Glyph indices belong to one particular font file and mean nothing in a resident font, so such
  // text goes straight to a download.
  if (textEncoding != GTextString::kGlyphIndexEncoding) {
    if (GXLFontHandle* device = MatchDeviceFont(font)) return device;
  }
  return NewDownload(font, textEncoding, pageScale);
}

GCheetah::TextState GCheetah::DownloadedFontSelection(const GDownloadableFontProxy& font,
                                                      const GXLFontHandle& handle) const {
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  TextState request;
  request.fontName = Text(handle.Name());
  request.charSize = BitmapPixelSize(font, handle);
  request.symbolSet = xlfont::SymbolSetFor(handle.Encoding());
  // The glyphs of a bitmap font are already drawn as wanted, so boldness, shear, scale and angle
  // stay at their defaults.
  if (handle.Kind() == GXLDownloadedFont::kBitmapFont) return request;
  // Boldness is imitated only when the request is heavier than the font: 700 asked of a font of
  // 400 gives 0.015, while 400 asked of one of 700 gives 0. The slant below follows the same idea.
  request.bold = placement.requestedWeight > static_cast<int32_t>(descriptor.weight) ? kBoldValue : 0.0F;
  request.shearX = placement.italicRequested != 0 && descriptor.italic == 0 ? kItalicShear : 0.0F;
  request.scaleX = ScaleOrOne(descriptor.xScale);
  request.scaleY = ScaleOrOne(descriptor.yScale);
  request.angle = placement.textAngle.Value();
  request.writingMode = IsVertical(font) ? 1 : 0;
  return request;
}

GCheetah::TextState GCheetah::DeviceFontSelection(const GDownloadableFontProxy& font, const GXLFontHandle& handle,
                                                  int32_t codeSet) const {
  // The handle has to be one made by MatchDeviceFont, as its description is used without a test
  // for null.
  const GDeviceFontDescription& description = *handle.Description();
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  TextState request;
  // The description's data takes precedence over its name. SelectFont looks for an escape
  // character in this string to decide how the font is selected.
  request.fontName = Text(description.Data().Length() != 0 ? description.Data() : description.Name());
  request.charSize = descriptor.size;
  request.symbolSet = xlfont::SymbolSetFor(codeSet);
  // Such a font was matched at its exact size and unscaled, so there is nothing to adjust.
  if (description.Format() == 0) return request;
  request.bold = placement.requestedWeight > description.Weight() ? kBoldValue : 0.0F;
  request.shearX = placement.italicRequested != 0 && description.Italic() == 0 ? kItalicShear : 0.0F;
  request.scaleX = ScaleOrOne(descriptor.xScale);
  request.scaleY = ScaleOrOne(descriptor.yScale);
  request.angle = placement.textAngle.Value();
  request.subMode = IsVertical(font) ? 1 : 0;
  request.writingMode = request.subMode;
  return request;
}

// Writes only what differs from textState_, so that state has to mirror what the printer was last
// told. RemoveFont and ResetTextState change it for the same reason.
void GCheetah::SelectFont(const TextState& request) {
  XLStream* s = stream_.get();
  if (request.bold != textState_.bold) XLSetCharBoldValue(s, request.bold);
  // Shear, scale and angle go out as a group, even if only one of them changed.
  if (request.shearX != textState_.shearX || request.shearY != textState_.shearY ||
      request.scaleX != textState_.scaleX || request.scaleY != textState_.scaleY || request.angle != textState_.angle) {
    XLSetCharShear(s, XLXY<float>{request.shearX, request.shearY});
    XLSetCharScale(s, XLXY<float>{request.scaleX, request.scaleY});
    XLSetCharAngle(s, request.angle);
  }
  if (request.subMode != textState_.subMode) XLSetCharSubMode(s, &request.subMode, 1);
  if (request.writingMode != textState_.writingMode) XLSetCharAttributes(s, request.writingMode);
  // Has to be worked out before the next line overwrites the remembered state.
  const bool reselect = !SameFontSelection(request, textState_);
  textState_ = request;
  if (!reselect) return;
  // A string with an escape character is a selection sequence, not a font name, and goes out
  // through SetFontByString below.
  if (request.fontName.find('\x1B') == std::string::npos) {
    XLSetFont(s, Bytes(request.fontName), static_cast<uint32_t>(request.fontName.size()),
              request.charSize <= 0 ? kSmallestCharSize : request.charSize, request.symbolSet);
    return;
  }
  // The remembered name becomes the expanded string. A later request whose markers were replaced
  // here therefore counts as a new selection.
  textState_.fontName = xlfont::ExpandSelectionMarkers(request.fontName, request.charSize, yResolution_);
  XLSetFontByString(s, Bytes(textState_.fontName), static_cast<uint32_t>(textState_.fontName.size()));
}

void GCheetah::WriteText(const GTextString& text, const GTextEscapements* escapements, GPoint position) {
  XLStream* s = stream_.get();
  // Shifts only the x position, and only while a page has a current media; the position is a copy,
  // so the caller's graphic is unchanged.
  if (edgeToEdge_ != 0 && currentMedia_ != nullptr) {
    position.x = static_cast<int16_t>(position.x + currentMedia_->PrintableOrigin().x);
  }
  XLSetCursor(s, XLXY<int16_t>{position.x, position.y});
  const uint32_t count = text.Length();
  const int16_t* x = escapements == nullptr ? nullptr : escapements->XAdvances();
  const int16_t* y = escapements == nullptr ? nullptr : escapements->YAdvances();
  // The text operators read one advance for each character, so a list that is too short is dropped
  // altogether and the text is written without advances.
  if (escapements != nullptr && escapements->CharacterCount() < count) x = y = nullptr;
  // The code width picks the 8-bit or 16-bit operators, and the advances at hand pick the variant
  // within them.
  if (text.CodeWidth() == 1) {
    const uint8_t* codes = text.Bytes();
    if (x != nullptr && y != nullptr) XLText8XY(s, codes, count, x, y);
    else if (x != nullptr) XLText8X(s, codes, count, x);
    else if (y != nullptr) XLText8Y(s, codes, count, y);
    else XLText8(s, codes, count);
    return;
  }
  const uint16_t* codes = text.Units();
  if (x != nullptr && y != nullptr) XLText16XY(s, codes, count, x, y);
  else if (x != nullptr) XLText16X(s, codes, count, x);
  else if (y != nullptr) XLText16Y(s, codes, count, y);
  else XLText16(s, codes, count);
}

// The code set of a device font: the text's encoding when the printer's font lists it,
// else the font's own character set.
int32_t GCheetah::DeviceCodeSet(const GDownloadableFontProxy& font, const GXLFontHandle& handle,
                                int32_t textEncoding) {
  const GDeviceFontDescription& description = *handle.Description();
  const std::vector<int32_t>& sets = description.SymbolSets().Items();
  // Unicode text is also accepted when Unicode is the font's primary set, even if the list of sets
  // does not name it.
  const bool listed = std::find(sets.begin(), sets.end(), textEncoding) != sets.end() ||
                      (textEncoding == GTextString::kUnicodeEncoding &&
                       description.PrimarySymbolSet() == GTextString::kUnicodeEncoding);
  if (!listed) return font.Descriptor().glyphSelector;
  const int32_t own = description.PrimarySymbolSet();
  // Text of encoding 3 moves to the font's own set when that is 53 to 55: with a primary set of 54
  // the answer is 54, with 19 it stays 3. A changed set makes DrawText convert the text.
  return textEncoding == 3 && own >= 53 && own <= 55 ? own : textEncoding;
}

uint16_t GCheetah::DrawText(GTextStringGraphic* graphic) {
  XLStream* s = stream_.get();
  if (!IsInPath()) XLNewPath(s);
  // For a solid or scaled pattern brush with transparency on, both modes are set to 0 around the
  // text and back to 1 at the end. That end part also runs when no font was found, so the modes do
  // not stay changed.
  const bool bracket = transparent_ != 0 && (brushKind_ == kSolidSource || brushKind_ == kScaledPattern);
  if (bracket) {
    XLSetPatternTxMode(s, 0);
    XLSetSourceTxMode(s, 0);
  }
  GDownloadableFontProxy* font = graphic == nullptr ? nullptr : graphic->GetFont();
  const GTextString* text = graphic == nullptr ? nullptr : graphic->GetText();
  // A missing font, text or handle means that no text is written; the caller sees no error for it,
  // only the output status.
  GXLFontHandle* handle = font == nullptr || font->Font() == nullptr || text == nullptr
                              ? nullptr
                              : FontHandleFor(*font, text->Encoding(), BitmapPageScale(*font));
  if (handle != nullptr) {
    if (handle->Kind() == GXLDownloadedFont::kDeviceFont) {
      const int32_t codeSet = DeviceCodeSet(*font, *handle, text->Encoding());
      SelectFont(DeviceFontSelection(*font, *handle, codeSet));
      if (codeSet == text->Encoding()) {
        WriteText(*text, graphic->GetEscapements(), graphic->Position());
      } else {
        const GTextString converted(*text, codeSet, mapper_.get(), nullptr);
        WriteText(converted, graphic->GetEscapements(), graphic->Position());
      }
    } else {
      std::unique_ptr<GTextString> converted;
      // Converted only when needed. The owner is declared outside this test, so the text outlives
      // the codes that point to it.
      if (handle->Encoding() != text->Encoding()) {
        converted = std::make_unique<GTextString>(*text, handle->Encoding(), mapper_.get(), nullptr);
      }
      const TextCodes codes{converted != nullptr ? converted.get() : text, text};
      // The order is fixed. The characters must be in the printer before the text is written, and
      // downloading can remove fonts, which may undo the current selection, so the font is
      // selected only afterwards.
      DownloadCharacters(*font, *handle, codes, text->Encoding());
      SelectFont(DownloadedFontSelection(*font, *handle));
      WriteText(*codes.sent, graphic->GetEscapements(), graphic->Position());
      // A fresh stamp marks the font as just used, which counts when MakePrinterMemory evicts the
      // least recently used one.
      handle->Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
    }
  }
  if (bracket) {
    XLSetPatternTxMode(s, 1);
    XLSetSourceTxMode(s, 1);
  }
  return OutputStatus();
}
