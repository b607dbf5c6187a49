// The text of the PostScript writer: for each text graphic the font's entry is found (its
// attachment, the downloaded-font list, a printer-resident font) or made, the glyphs the
// printer lacks are sent (Type 3 images, Type 1 charstrings or Type 42 glyph data, a
// block of 256 codes at a time), the font is selected and the characters are shown.

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/core/MCountedPtrIterator.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/fonts/text/GTextCodeConverter.h"
#include "writers/fonts/text/GTextEscapements.h"
#include "writers/fonts/text/GTextString.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/postscript/GPostScript.h"
#include "writers/postscript/PSTexts.h"
#include "writers/postscript/fonts/GPSCharCodeMapper.h"
#include "writers/postscript/fonts/GPSDownloadedFontList.h"
#include "writers/postscript/fonts/GPSFontHandle.h"
#include "writers/postscript/fonts/PSDownloadMap.h"
#include "writers/postscript/fonts/PSType1.h"

namespace {

constexpr int32_t kPsTextOutlineHandling = 8;  // font handling that makes outline fonts Type 42
constexpr int32_t kPsResidentListId = 424;
constexpr int16_t kPsFontOptionResidentList = 2;
// Shear for an upright font when the text asks for italic; see SelectFont.
constexpr float kPsItalicSlant = 0.31623F;
constexpr float kPsBoldFactor = 0.029909F;
constexpr int16_t kPsBoldWeight = 600;
// Tested after a glyph is added, so a batch may pass this by up to one entry before it is sent.
constexpr uint32_t kPsCharStringBatchLimit = 31500;
constexpr uint32_t kPsType1BlockOverhead = 768;
constexpr uint16_t kPsDefaultUnitsPerEm = 1000;
// Byte offset of the unitsPerEm field in a TrueType head table.
constexpr size_t kPsHeadUnitsPerEm = 18;
constexpr char kPsFillQuery[] = "BRUSH_TYPE psisfill pop\r\n";
// The fixed .notdef charstring of a Type 1 block, as the font carries it (encrypted).
constexpr uint8_t kPsNotdefCharString[8] = {87, 219, 45, 58, 84, 207, 112, 17};

std::string PsFormat(const char* format, auto... values) {
  char text[256];
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<size_t>(std::max(length, 0)));
}

std::string PsName(const OLCString& text) { return std::string(text.Data(), text.Length()); }

// The id is taken from the entry's name, which NewEntry starts with a number. The download map and
// the /F and /DDL names are all keyed by it, so the name must not change while the entry's blocks
// are in use.
int32_t PsFontId(const GPSFontHandle& handle) { return psfont::FontIdFromName(PsName(handle.Name())); }

bool PsIsFarEastOrGlyphs(int32_t encoding) { return encoding == 1 || (encoding >= 16 && encoding <= 23); }

// Text in encoding 1 or 16 to 23 is given download codes in the font that is sent; other encodings
// keep their own codes there.
int32_t PsGlyphEncodingFor(int32_t encoding) {
  return PsIsFarEastOrGlyphs(encoding) ? GTextString::kDownloadCodeEncoding : encoding;
}

// Unlisted encodings give 0, which PsEncodingArray handles in its default case.
int32_t PsSymbolSetCode(int32_t encoding) {
  static constexpr std::array<std::pair<int32_t, int32_t>, 19> kCodes = {{
      {1, 1},     {2, 2},     {3, 621},   {4, 629},   {5, 293},   {6, 180},   {7, 295},
      {8, 296},   {9, 310},   {12, 620},  {14, 306},  {15, 628},  {16, 590},  {17, 619},
      {18, 579},  {19, 643},  {20, 616},  {22, 584},  {23, 596},
  }};
  for (const auto& [from, code] : kCodes) {
    if (from == encoding) return code;
  }
  return 0;
}

bool PsIsConvertibleSymbolSet(int32_t encoding) {
  return (encoding >= 4 && encoding <= 9) || encoding == 12 || encoding == 14 || encoding == 15;
}

bool PsKeepsOwnEncoding(int32_t encoding) { return encoding >= 53 && encoding <= 55; }

// The encoding array (an entry of the procedure set's mappings) of an encoding.
ps::Text PsEncodingArray(int32_t encoding) {
  // Encoding 6 has code 180 and so takes kMappings2, for which PsResidentSuffix answers 002.
  // Encodings 53 to 55 have no code in the table, so the default case has to pick them out for
  // kMappings5.
  switch (PsSymbolSetCode(encoding)) {
    case 180: return ps::Text::kMappings2;
    case 293: return ps::Text::kMappings1;
    case 620: return ps::Text::kMappings3;
    case 621: return ps::Text::kMappings4;
    default: return PsKeepsOwnEncoding(encoding) ? ps::Text::kMappings5 : ps::Text::kMappings0;
  }
}

// The suffix must stay in step with the array SendEncoding writes, which is why both go through
// PsEncodingArray.
const char* PsResidentSuffix(int32_t encoding) {
  switch (PsEncodingArray(encoding)) {
    case ps::Text::kMappings2: return "002";
    case ps::Text::kMappings1: return "001";
    case ps::Text::kMappings3: return "003";
    case ps::Text::kMappings4: return "004";
    case ps::Text::kMappings5: return "005";
    default: return "000";
  }
}

// A font without a source answers no flags, and CreateDownloadEntry then makes no entry for it.
uint8_t PsCapabilities(const GDownloadableFontProxy& font) {
  GFontSource* source = GFontSource::Of(font.Font());
  return source == nullptr ? 0 : source->DownloadFlags();
}

// D's name lists the faces it stands for, each followed by a comma.
bool PsNameListed(const std::string& list, const std::string& name) {
  // Searching with the comma, and asking for a comma or the start in front, keeps part of a name
  // from matching: in the list Sans Bold,Serif, the name Bold is refused because a space precedes
  // it.
  const std::string wanted = name + ",";
  const size_t at = list.find(wanted);
  return at != std::string::npos && (at == 0 || list[at - 1] == ',');
}

// Weight, italic and symbol set must agree exactly; nothing is approximated, so a near match is
// left to be downloaded instead.
bool PsResidentFontMatches(const GDeviceFontDescription& description, const GDownloadableFontProxy& font) {
  const GFontDescriptor& descriptor = font.Descriptor();
  const std::vector<int32_t>& sets = description.SymbolSets().Items();
  if (description.Weight() != descriptor.weight || description.Italic() != descriptor.italic ||
      std::find(sets.begin(), sets.end(), descriptor.glyphSelector) == sets.end()) {
    return false;
  }
  // Format 0 serves one size, so the size must be equal and the text unscaled. Other formats match
  // at whatever size is wanted.
  if (description.Format() == 0 && (description.FontValue() != descriptor.size || descriptor.xScale != 1.0F ||
                                    descriptor.yScale != 1.0F)) {
    return false;
  }
  return PsNameListed(PsName(description.Name()), PsName(descriptor.name));
}

// The design units per em the font's outlines are in: its description's, else its head
// table's, else the usual 1000.
uint16_t PsUnitsPerEm(const GDownloadableFontProxy& font) {
  if (font.Descriptor().unitsPerEm > 0) return static_cast<uint16_t>(font.Descriptor().unitsPerEm);
  GFontSource* source = GFontSource::Of(font.Font());
  GTTFontFile* file = source == nullptr ? nullptr : source->FontFile();
  uint8_t bytes[2] = {};
  // Both bytes must be read for the value to count. TrueType stores it high byte first, so 08 00
  // means 2048 units.
  if (file != nullptr && file->ReadTableBytes(0, ttf::kHead, kPsHeadUnitsPerEm, 0, bytes, 2) == 2) {
    const uint16_t units = ttf::BigEndian16(bytes);
    if (units != 0) return units;
  }
  return kPsDefaultUnitsPerEm;
}

// Builds the plain text of a Type 1 font's encrypted part: the Private dictionary and a
// CharStrings dictionary holding just .notdef. It leaves room for 256 charstrings, one block's
// worth, which FlushCharStringBatch later adds to.
std::vector<uint8_t> PsType1PrivatePart() {
  std::vector<uint8_t> part(std::begin(psfont::kLeadBytes), std::end(psfont::kLeadBytes));
  const auto add = [&part](std::string_view text) { part.insert(part.end(), text.begin(), text.end()); };
  add("dup/Private 8 dict dup begin/RD{string currentfile exch readstring pop}def/ND{\r\n");
  add("def}def/NP{put}def/BlueValues[-250 0 2200 2200]def/MinFeature{16 16}def\r\n");
  add("/password 5839 def/Subrs 43 array def 2 index/CharStrings 256 dict dup begin\r\n");
  // RD reads exactly as many bytes as the number before it, so the 8 must equal the size of
  // kPsNotdefCharString, and one space must separate RD from the data.
  add("/.notdef 8 RD ");
  part.insert(part.end(), std::begin(kPsNotdefCharString), std::end(kPsNotdefCharString));
  add(" ND end end put put dup/FontName get exch definefont pop mark currentfile\r\n");
  add("closefile ");
  return part;
}

}  // namespace

void GPostScript::MakeFontObjects() {
  fontList_ = std::make_unique<GPSDownloadedFontList>();
  mapper_ = std::make_unique<GPSCharCodeMapper>();
}

// At a job's end the printer forgets what the job defined: the records give their memory
// back without removal lines, and a fresh list starts the next job.
void GPostScript::EndFontJob() {
  downloadMap_.reset();
  fontList_->FreeAll();
  fontList_ = std::make_unique<GPSDownloadedFontList>();
  // Zero makes the next job's first resident text with a non-zero encoding select it again.
  selectedEncoding_ = 0;
  firstEntryMade_ = 0;
  type1SetSent_ = 0;
}

// Created on demand, because EndFontJob drops the map. While there is none, DrawDownloadedText
// takes no Type 42 block as defined.
PSDownloadMap& GPostScript::EnsureDownloadMap() {
  if (!downloadMap_) downloadMap_ = std::make_unique<PSDownloadMap>();
  return *downloadMap_;
}

void GPostScript::WriteText(const std::string& text) { output_->WriteString(text); }

// The Type 1 support set or the Type 3 and Type 42 set, inside the graphics procedure
// set's dictionary.
void GPostScript::SendFontSet(bool type1) {
  std::string name;
  (void)output_->GetProcSetName(PSLIB::kGraphicsProcSet, name);
  WriteText(name + " begin\r\n");
  const std::span<const uint8_t> bytes = ps::TextBytes(type1 ? ps::Text::kType1Support : ps::Text::kType3Type42);
  output_->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  WriteText("\r\n end\r\n");
  // The two flags live differently: EndFontJob clears type1SetSent_, while StartPage clears
  // type3First_ when the first page begins and EndDocument clears it at the end.
  if (type1) type1SetSent_ = 1;
  else type3First_ = 1;
}

void GPostScript::MakePrinterMemory(uint32_t needed) {
  // Removes the least recently used fonts until the needed bytes are free. It also stops when
  // nothing more can be evicted, so callers go on even if the room was not reached.
  while (Budget().FreeBytes() < needed && fontList_->EvictLeastRecentlyUsed() != 0) {
  }
}

uint32_t GPostScript::NextDownloadStamp() { return static_cast<uint32_t>(NextUseStamp()); }

// The list takes the record and the font gets a clone, which is what the result points to. Name,
// state and glyph encoding are set before the clone is taken so that both carry them.
GPSFontHandle* GPostScript::NewEntry(GDownloadableFontProxy& font, int32_t state, const char* kind,
                                     int32_t glyphEncoding) {
  auto record = std::make_unique<GPSFontHandle>(*this);
  // Number 12, kind TT and the face Serif make 12TTSerif. The number keeps two entries of the same
  // face apart.
  const std::string name = std::to_string(NextFontName()) + kind + PsName(font.Descriptor().name);
  record->SetName(OLCString(name.data(), static_cast<uint32_t>(name.size())));
  record->Font().SetState(state);
  record->Font().SetValue3(glyphEncoding);
  font.SetAttachment(record->Clone());
  (void)EnsureDownloadMap();
  fontList_->Add(font.Descriptor(), font.Placement(), std::move(record));
  return static_cast<GPSFontHandle*>(font.Attachment());
}

// Picks the download format. The bitmap-fonts flag leads to Type 3 whatever the font offers;
// otherwise TrueType is preferred over bitmaps, and a font with neither gets no entry, so its text
// is not drawn.
GPSFontHandle* GPostScript::CreateDownloadEntry(GDownloadableFontProxy& font, int32_t glyphEncoding) {
  const uint8_t flags = fontFlag_ != 0 ? GFontSource::kBitmapDownload : PsCapabilities(font);
  if ((flags & GFontSource::kTrueTypeDownload) != 0) {
    // Handling 1 and 2 both give Type 1 here; handling 8 alone gives Type 42. The change to 2
    // lasts for the fonts that follow.
    if (fontHandling_ == 1) fontHandling_ = 2;
    const int32_t state =
        fontHandling_ == kPsTextOutlineHandling ? GPSDownloadedFont::kType42Font : GPSDownloadedFont::kType1Font;
    GPSFontHandle* handle = NewEntry(font, state, "TT", glyphEncoding);
    // Runs for the first TrueType entry after EndFontJob, which clears the flag.
    if (firstEntryMade_ == 0) {
      (void)handle->ResetNumbers();
      firstEntryMade_ = 1;
    }
    return handle;
  }
  if ((flags & GFontSource::kBitmapDownload) != 0) {
    return NewEntry(font, GPSDownloadedFont::kType3Font, "BM", glyphEncoding);
  }
  return nullptr;
}

// The first description of the device font lists (only list 424's under font option 2)
// that serves the font.
GPostScript::ResidentMatch GPostScript::FindResidentDescription(const GDownloadableFontProxy& font) {
  GDeviceFontListComposite* lists = GetDeviceFontList();
  if (lists == nullptr) return {};
  std::unique_ptr<MCountedPtrIterator> each(lists->NewIterator());
  while (each != nullptr && each->Advance()) {
    auto* list = dynamic_cast<GDeviceFontList*>(each->Current());
    if (list == nullptr || (fontOption_ == kPsFontOptionResidentList && list->Id() != kPsResidentListId)) continue;
    const auto matches = [](const GDeviceFontDescription* description, void* user) -> int {
      return description != nullptr &&
                     PsResidentFontMatches(*description, *static_cast<const GDownloadableFontProxy*>(user))
                 ? 1
                 : 0;
    };
    const GDeviceFontDescription* found = nullptr;
    // The list's callback takes a plain void pointer, which is why the const is cast away; matches
    // puts it back before reading the font.
    if (list->FindFirst(matches, const_cast<GDownloadableFontProxy*>(&font), found) && found != nullptr) {
      return {list, found};
    }
  }
  return {};
}

GPSFontHandle* GPostScript::FindResidentFont(GDownloadableFontProxy& font) {
  // A placement may forbid resident fonts, in which case EntryFor goes on to a download.
  if ((font.Placement().flags & GFontPlacement::kNoResidentFont) != 0) return nullptr;
  const GDeviceFontDescription* found = FindResidentDescription(font).description;
  if (found == nullptr) return nullptr;
  auto record = std::make_unique<GPSFontHandle>(*this);
  record->Font().SetState(GPSDownloadedFont::kResidentFont);
  record->PSFont().SetDescription(found);
  const GFontDescriptor& descriptor = font.Descriptor();
  const auto span = static_cast<uint16_t>(descriptor.lastCharacter - descriptor.firstCharacter + 1);
  // The memory charge is in units of 1024 bytes. Characters 32 to 255 span 224 codes and cost the
  // font overhead plus 1; characters 0 to 1023 cost the overhead plus 4 blocks of 256 codes plus 1
  // for the wide range.
  const uint32_t blocks = span <= 255 ? 1 : ((descriptor.lastCharacter - descriptor.firstCharacter) >> 8) + 1;
  const uint32_t wide = span <= 255 ? 0 : 1;
  record->Font().AddSize((Budget().GetFontOverhead() + blocks + wide) * 1024);
  font.SetAttachment(record->Clone());
  fontList_->Add(font.Descriptor(), font.Placement(), std::move(record));
  return static_cast<GPSFontHandle*>(font.Attachment());
}

// Tries the cheapest answer first: the font's attachment, then the list of downloaded fonts, then
// a printer-resident font, and a new download last. The result may be null.
GPSFontHandle* GPostScript::EntryFor(GDownloadableFontProxy& font, int32_t encoding) {
  if (auto* attached = dynamic_cast<GPSFontHandle*>(font.Attachment())) {
    // An attachment that is no longer loaded, or that belongs to another writer, must not be used;
    // it is taken off and the search starts afresh.
    if (attached->Font().IsLoaded() != 0 && &attached->Font().Owner() == this) return attached;
    (void)font.TakeAttachment();
  }
  if (auto* found = dynamic_cast<GPSFontHandle*>(fontList_->FindFont(font))) return found;
  // Glyph indexes number the glyphs of one particular font, so the printer's own version of the
  // face cannot stand in for it.
  if (encoding != GTextString::kGlyphIndexEncoding) {
    if (GPSFontHandle* resident = FindResidentFont(font)) return resident;
  }
  GPSFontHandle* made = CreateDownloadEntry(font, PsGlyphEncodingFor(encoding));
  // DefineType1Block writes this value into the font definition, so it has to be stored before any
  // glyph is sent. Resident entries return earlier and keep none.
  if (made != nullptr) made->SetUnitsPerEm(PsUnitsPerEm(font));
  return made;
}

uint16_t GPostScript::DrawText(GTextStringGraphic* graphic) {
  // Inside an open path the text joins that path, so it is not restarted there.
  if (!IsInPath()) output_->NewPath();
  GDownloadableFontProxy* font = graphic == nullptr ? nullptr : graphic->GetFont();
  const GTextString* text = graphic == nullptr ? nullptr : graphic->GetText();
  if (font == nullptr || font->Font() == nullptr || text == nullptr) return OutputStatus();
  GPSFontHandle* handle = EntryFor(*font, text->Encoding());
  // Text for which no entry can be found or made is left out, and the result is still the
  // channel's status rather than an error of its own.
  if (handle == nullptr) return OutputStatus();
  // Entries that store no units per em (resident fonts) leave the font's own value.
  if (handle->UnitsPerEm() != 0) font->SetUnitsPerEm(static_cast<int16_t>(handle->UnitsPerEm()));
  if (handle->State() == GPSDownloadedFont::kResidentFont) {
    DrawResidentText(*font, *handle, *text, graphic->GetEscapements(), graphic->Position());
  } else {
    DrawDownloadedText(*font, *handle, *text, graphic->GetEscapements(), graphic->Position());
  }
  return OutputStatus();
}

// Sends the missing glyphs before the text is shown. The entry's glyph encoding, fixed when it was
// made, decides the codes used, not the encoding of this text.
void GPostScript::DrawDownloadedText(GDownloadableFontProxy& font, GPSFontHandle& handle, const GTextString& text,
                                     const GTextEscapements* escapements, GPoint position) {
  const int32_t glyphEncoding = handle.Font().Value3();
  switch (handle.State()) {
    case GPSDownloadedFont::kType42Font: {
      DownloadType42Glyphs(font, handle, text);
      const int32_t fontId = PsFontId(handle);
      for (uint32_t i = 0; i < text.Length(); ++i) {
        // Type 42 text is shown just when the block of each code is defined, since selecting a
        // block the printer lacks would name an unknown font. A code of 0x0341 needs block 3.
        if (!downloadMap_ || !downloadMap_->IsDefined(fontId, text.CodeAt(i) >> 8)) return;
      }
      ShowTextRuns(font, handle, glyphEncoding, nullptr, position, text, escapements);
      break;
    }
    case GPSDownloadedFont::kType1Font:
    case GPSDownloadedFont::kType3Font: {
      std::unique_ptr<GTextString> converted;
      // Text in another encoding is recoded to the entry's. The original goes along to the
      // download methods, because the font source is asked with the original codes.
      if (glyphEncoding != text.Encoding()) {
        converted = std::make_unique<GTextString>(text, glyphEncoding, mapper_.get(), codeConverter_);
      }
      const GTextString& sent = converted ? *converted : text;
      if (handle.State() == GPSDownloadedFont::kType1Font) DownloadType1Glyphs(font, handle, text, sent);
      else DownloadType3Glyphs(font, handle, text, sent);
      ShowTextRuns(font, handle, glyphEncoding, nullptr, position, sent, escapements);
      break;
    }
    default: return;
  }
  // A fresh stamp marks the entry as recently used, so MakePrinterMemory evicts others before it.
  handle.Font().SetUseStamp(NextDownloadStamp());
}

void GPostScript::DrawResidentText(GDownloadableFontProxy& font, const GPSFontHandle& handle, const GTextString& text,
                                   const GTextEscapements* escapements, GPoint position) {
  const GDeviceFontDescription* description = handle.PSFont().Description();
  if (description == nullptr) return;
  int32_t encoding = text.Encoding();
  // Encoding 3 gives way to the font's primary set when that is one of 53 to 55, which have an
  // encoding array of their own.
  if (encoding == 3 && PsKeepsOwnEncoding(description->PrimarySymbolSet())) encoding = description->PrimarySymbolSet();
  const auto select = [this](int32_t wanted) {
    // The array is sent and remembered on a change only; SelectFont then gets the same encoding
    // for the suffix of the font's name.
    if (wanted == selectedEncoding_) return;
    selectedEncoding_ = wanted;
    SendEncoding(wanted);
  };
  // One-byte text is shown as it stands. Wider text must first be mapped into a single one-byte
  // set, and is not drawn if no set of the font can hold all of it.
  if (text.CodeWidth() == 1) {
    select(encoding);
    ShowTextRuns(font, handle, selectedEncoding_, description, position, text, escapements);
    return;
  }
  const std::unique_ptr<GTextString> mapped = MapToResidentEncoding(text, *description, encoding);
  if (!mapped || mapped->Encoding() == 0) return;
  select(mapped->Encoding());
  ShowTextRuns(font, handle, selectedEncoding_, description, position, *mapped, escapements);
}

void GPostScript::SendEncoding(int32_t encoding) {
  if (fontList_->EncodingSent(encoding)) return;
  // In the other job modes DownloadHeader has already sent the arrays, so the encoding is just
  // marked as sent.
  if (jobMode_ == 0) {
    const std::span<const uint8_t> bytes = ps::TextBytes(PsEncodingArray(encoding));
    output_->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  fontList_->MarkEncodingSent(encoding);
}

std::unique_ptr<GTextString> GPostScript::MapToResidentEncoding(const GTextString& text,
                                                                const GDeviceFontDescription& description,
                                                                int32_t encoding) const {
  const uint32_t count = text.Length();
  if (encoding == 3 || PsKeepsOwnEncoding(encoding)) {
    std::vector<uint8_t> bytes(count);
    // These encodings keep the low byte alone: 0xF041 becomes 0x41.
    for (uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(text.CodeAt(i));
    return std::make_unique<GTextString>(std::move(bytes), encoding);
  }
  if (encoding != GTextString::kUnicodeEncoding) return nullptr;
  const std::vector<int32_t>& sets = description.SymbolSets().Items();
  const size_t n = sets.size();
  // The search begins at the set already selected, which saves a switch if the text fits it, and
  // wraps round from there. With sets 6, 5, 9 and 5 selected, the order tried is 5, 9, 6; if the
  // selected set is not listed, it starts at the first.
  size_t start = 0;
  for (size_t i = 1; i < n; ++i) {
    if (sets[i] == selectedEncoding_) start = i;
  }
  for (size_t k = 0; k < n; ++k) {
    const int32_t set = sets[(start + k) % n];
    if (!PsIsConvertibleSymbolSet(set)) continue;
    std::vector<uint8_t> bytes(count);
    bool whole = true;
    for (uint32_t i = 0; i < count && whole; ++i) {
      const uint16_t code = text.CodeAt(i);
      const uint16_t converted = code <= 127               ? code
                                 : codeConverter_ != nullptr ? codeConverter_->FromUnicode(set, code)
                                                             : 0;
      whole = converted != 0 && (code <= 127 || converted >= 128) && converted <= 0xFF;
      bytes[i] = static_cast<uint8_t>(converted);
    }
    if (whole) return std::make_unique<GTextString>(std::move(bytes), set);
  }
  return nullptr;
}

void GPostScript::SelectFont(const GDownloadableFontProxy& font, const GPSFontHandle& handle, int32_t encoding,
                             const GDeviceFontDescription* description, int32_t block) {
  const int32_t state = handle.State();
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  // A resident font is named by a string, its description's data plus the encoding suffix; a
  // downloaded one by block, so id 12 and block 3 give /F012003. That must match the name written
  // when the block was defined.
  const std::string name = state == GPSDownloadedFont::kResidentFont && description != nullptr
                               ? "(" + PsName(description->Data()) + PsResidentSuffix(encoding) + ")"
                               : PsFormat("/F%03d%03d", PsFontId(handle), block);
  const auto size = static_cast<float>(descriptor.size);
  const float angle =
      state == GPSDownloadedFont::kType1Font && placement.value6 == 2 ? 0.0F : placement.textAngle.Value();
  // The slant imitates italic and therefore applies just when the font itself is upright.
  const float slant =
      descriptor.italic == 0 && placement.italicRequested != 0 && placement.value6 != 4 ? kPsItalicSlant : 0.0F;
  // Type 3 glyphs are ready-made images, so slant, scale and angle are passed as neutral values.
  if (state == GPSDownloadedFont::kType3Font) {
    output_->DefineFont(name, size, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F);
  } else {
    output_->DefineFont(name, size, slant, 0.0F, descriptor.xScale, descriptor.yScale, angle);
  }
}

void GPostScript::ShowTextRuns(const GDownloadableFontProxy& font, const GPSFontHandle& handle, int32_t encoding,
                               const GDeviceFontDescription* description, GPoint position, const GTextString& text,
                               const GTextEscapements* escapements) {
  const uint32_t count = text.Length();
  if (count == 0 || (text.CodeWidth() != 1 && text.CodeWidth() != 2)) return;
  // Advances are used just when they cover the whole text, so indexing them below stays in range;
  // otherwise ShowText gets none.
  const bool advancesFit = escapements != nullptr && escapements->CharacterCount() >= count;
  const int16_t* xs = advancesFit ? escapements->XAdvances() : nullptr;
  const int16_t* ys = advancesFit ? escapements->YAdvances() : nullptr;
  const GFontDescriptor& descriptor = font.Descriptor();
  const int16_t requested = font.Placement().requestedWeight;
  uint16_t bold = 0;
  // Emboldening is for outline fonts, when a weight of 600 or more is asked for and the font is
  // lighter. The stroke is cut to a whole number: size 100 gives 2.99 and so 2, while size 33
  // gives 0.
  if (requested >= kPsBoldWeight && requested > static_cast<int32_t>(descriptor.weight) &&
      (handle.State() == GPSDownloadedFont::kType1Font || handle.State() == GPSDownloadedFont::kType42Font)) {
    bold = static_cast<uint16_t>(static_cast<float>(descriptor.size) * kPsBoldFactor);
  }
  WriteText(kPsFillQuery);
  if (text.CodeWidth() == 1) {
    output_->MoveOrLine(position.x, position.y);
    SelectFont(font, handle, encoding, description, 0);
    output_->ShowText(text.Bytes(), count, xs, ys, 1, bold);
    return;
  }
  // A composite text is shown block by block, as each font holds 256 codes. A pass shows the
  // characters of one block and skips the rest by widening advances. Codes 0x0041, 0x0141, 0x0042
  // with advances 10, 20, 30 give a first pass of 41 and 42 with advances 30 and 30, then a second
  // pass from x + 10 showing 41 with advance 50.
  std::array<bool, 256> shown{};
  uint32_t start = 0;
  int32_t x = position.x;
  int32_t y = position.y;
  for (;;) {
    output_->MoveOrLine(x, y);
    const int32_t block = text.CodeAt(start) >> 8;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> runX;
    std::vector<int16_t> runY;
    int32_t runningX = x;
    int32_t runningY = y;
    std::optional<uint32_t> next;
    int32_t nextX = 0;
    int32_t nextY = 0;
    for (uint32_t i = start; i < count; ++i) {
      const uint16_t code = text.CodeAt(i);
      const int16_t dx = xs != nullptr ? xs[i] : 0;
      const int16_t dy = ys != nullptr ? ys[i] : 0;
      if (i == start || (code >> 8) == block) {
        // The low byte is enough, since the font selected for the pass stands for the high byte.
        bytes.push_back(static_cast<uint8_t>(code));
        runX.push_back(dx);
        runY.push_back(dy);
      } else {
        // There is a last element to widen even for the first foreign character, because the
        // character at start is pushed first.
        runX.back() = static_cast<int16_t>(runX.back() + dx);
        runY.back() = static_cast<int16_t>(runY.back() + dy);
        // Remembers the first character of a block not yet shown, with the place it belongs. This
        // has to happen before its own advance is added below.
        if (!next && !shown[code >> 8]) {
          next = i;
          nextX = runningX;
          nextY = runningY;
        }
      }
      runningX += dx;
      runningY += dy;
    }
    // Marking the block keeps later passes from returning to it, so the loop ends after at most
    // 256 passes.
    shown[static_cast<size_t>(block)] = true;
    SelectFont(font, handle, encoding, description, block);
    output_->ShowText(bytes.data(), static_cast<uint32_t>(bytes.size()), xs != nullptr ? runX.data() : nullptr,
                      ys != nullptr ? runY.data() : nullptr, 1, bold);
    if (!next) return;
    start = *next;
    x = nextX;
    y = nextY;
  }
}

void GPostScript::DefineType3Block(const GDownloadableFontProxy& font, GPSFontHandle& handle, int32_t block) {
  uint32_t setBytes = 0;
  // The procedures this block's definition line calls must be in the printer first. The set's size
  // is charged to the font that caused it to be sent.
  if (type3First_ == 0) {
    SendFontSet(false);
    setBytes = static_cast<uint32_t>(ps::TextBytes(ps::Text::kType3Type42).size());
  }
  const int32_t fontId = PsFontId(handle);
  PSDownloadMap& map = EnsureDownloadMap();
  if (map.IsDefined(fontId, block)) return;
  map.Mark(fontId, block);
  const int32_t size = font.Descriptor().size;
  // For id 12, block 3 and size 50 the line reads 12 3 50 50 DefineNewFont /F012003 /DDL012003
  // t3mF.
  const std::string line = PsFormat("%d %d %d %d DefineNewFont /F%03d%03d /DDL%03d%03d t3mF \r\n\r\n", fontId, block,
                                    size, size, fontId, block, fontId, block);
  WriteText(line);
  handle.Font().AddSize(2 * (setBytes + static_cast<uint32_t>(line.size())));
  handle.Font().SetUseStamp(NextDownloadStamp());
}

// One glyph image: its AddImg line and its rows in hexadecimal, cut to whole bytes;
// answers the characters written.
uint32_t GPostScript::WriteType3Glyph(GFontSource& source, int32_t fontId, uint16_t code, uint16_t lookup,
                                      int32_t block, bool standardNames) {
  GFontSource::GlyphBitmap bitmap;
  const bool drawn = source.CharacterBitmap(lookup, bitmap) && bitmap.width > 0 && bitmap.height > 0;
  const int32_t width = drawn ? bitmap.width : 0;
  const int32_t height = drawn ? bitmap.height : 0;
  const char* procedure = standardNames ? "AddImgStd" : "AddImg";
  // A character without an image, such as a space, still gets a line with its advance and a zero
  // width and height, but no rows, so it moves the position when shown.
  if (!drawn) {
    const std::string line = PsFormat("[%d %d %d 0 %d %d %d %d %d] %s \r\n\r\n", fontId, code, bitmap.advance,
                                      bitmap.xOffset, -bitmap.yOffset, width, height, block, procedure);
    WriteText(line);
    return static_cast<uint32_t>(line.size());
  }
  const std::string line = PsFormat("[%d %d %d 0 %d %d %d %d %d] %s\r\n", fontId, code, bitmap.advance,
                                    bitmap.xOffset, -bitmap.yOffset, width, height, block, procedure);
  WriteText(line);
  // Rows are stored padded to four bytes and sent cut to whole bytes: a width of 10 takes 4 bytes
  // in the bitmap and 2 in the output.
  const auto rowBytes = static_cast<uint32_t>((width + 7) / 8);
  const auto paddedRow = static_cast<size_t>((width + 31) / 32 * 4);
  std::vector<uint8_t> row(rowBytes);
  for (int32_t y = 0; y < height; ++y) {
    const size_t at = static_cast<size_t>(y) * paddedRow;
    std::fill(row.begin(), row.end(), 0);
    // A row beyond the bitmap's data goes out as zeros, so the number of digits still fits the
    // width and height announced in the line above.
    if (at + rowBytes <= bitmap.rows.size()) std::copy_n(bitmap.rows.begin() + static_cast<ptrdiff_t>(at), rowBytes, row.begin());
    output_->PutHex(row.data(), rowBytes);
    WriteText("\r\n");
  }
  WriteText("\r\n");
  // Each row counts two hexadecimal digits per byte plus its line end: 12 rows of 2 bytes add 12 *
  // (4 + 2) = 72.
  return static_cast<uint32_t>(line.size()) + static_cast<uint32_t>(height) * (2 * rowBytes + 2);
}

void GPostScript::DownloadType3Glyphs(GDownloadableFontProxy& font, GPSFontHandle& handle, const GTextString& text,
                                      const GTextString& downloadText) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return;
  std::vector<uint16_t> fresh;
  // The distinct missing characters are gathered before anything is written, because the capacity
  // check and the memory request need their number.
  for (uint32_t i = 0; i < downloadText.Length(); ++i) {
    const uint16_t code = downloadText.CodeAt(i);
    if (!handle.Font().HasCharacter(code) && std::find(fresh.begin(), fresh.end(), code) == fresh.end()) {
      fresh.push_back(code);
    }
  }
  if (fresh.empty()) return;
  const auto limit = static_cast<uint16_t>(handle.Font().Value1());
  // Value2 counts the characters sent so far. If the new ones would take it past the limit in
  // Value1, the entry is freed before the download.
  if (limit < fresh.size() + static_cast<uint16_t>(handle.Font().Value2())) handle.Free();
  const auto size = static_cast<uint32_t>(std::max<int16_t>(font.Descriptor().size, 0));
  // The estimate is one bit per dot of a square glyph: size 50 gives 50 * 6 = 300 bytes, so ten
  // new glyphs ask for 3000.
  MakePrinterMemory(size * (size / 8) * static_cast<uint32_t>(fresh.size()));
  const int32_t fontId = PsFontId(handle);
  uint32_t total = 0;
  for (uint32_t i = 0; i < downloadText.Length(); ++i) {
    const uint16_t code = downloadText.CodeAt(i);
    const int32_t block = (code >> 8) & 0xFF;
    DefineType3Block(font, handle, block);
    // The block is defined even for code 0, but no image is sent for it. Repeats within the text
    // stop here as well, since AddCharacter has marked the first one.
    if (code == 0 || handle.Font().HasCharacter(code)) continue;
    handle.Font().AddToValue2(1);
    // The printer's font gets the low byte, while the image is looked up with the original code at
    // the same index. Both texts must therefore run in step.
    total += WriteType3Glyph(*source, fontId, code & 0xFF, text.CodeAt(i), block, false);
    handle.Font().AddCharacter(code);
  }
  handle.Font().AddSize(total);
}

void GPostScript::DefineType1Block(const GDownloadableFontProxy&, GPSFontHandle& handle, int32_t block) {
  // The support procedures must precede the first definition line that uses them.
  if (type1SetSent_ == 0) SendFontSet(true);
  const int32_t fontId = PsFontId(handle);
  PSDownloadMap& map = EnsureDownloadMap();
  if (map.IsDefined(fontId, block)) return;
  map.Mark(fontId, block);
  const std::string hex = psfont::EexecHex(PsType1PrivatePart());
  const auto length = static_cast<uint32_t>(hex.size());
  // Room is made before the first byte of the definition goes out, and the same amount is charged
  // to the entry afterwards.
  MakePrinterMemory(length + kPsType1BlockOverhead);
  // The order matters: the definition line, then the encrypted part it reads, then the line that
  // derives the /F name from the /DDL font. Later charstrings are added to /DDL, whereas
  // SelectFont uses /F.
  WriteText("\r\n\r\n" + PsFormat("%d %d %d DefineNewType1Font\r\n", handle.UnitsPerEm(), block, fontId));
  WriteText(psfont::EexecLines(hex));
  WriteText(PsFormat("/F%03d%03d /DDL%03d%03d t1mF \r\n", fontId, block, fontId, block));
  handle.Font().AddSize(length + kPsType1BlockOverhead);
  handle.Font().SetUseStamp(NextDownloadStamp());
}

void GPostScript::FlushCharStringBatch(std::vector<uint8_t>& batch) {
  // The two ends close the CharStrings and Private dictionaries that the batch opened, and
  // closefile leaves the encrypted section. Clearing the batch afterwards tells the caller to open
  // a new one for its next glyph.
  static constexpr std::string_view kEnd = "end end mark currentfile closefile ";
  batch.insert(batch.end(), kEnd.begin(), kEnd.end());
  WriteText("currentfile eexec\r\n" + psfont::EexecLines(psfont::EexecHex(batch)));
  batch.clear();
}

void GPostScript::DownloadType1Glyphs(GDownloadableFontProxy& font, GPSFontHandle& handle, const GTextString& text,
                                      const GTextString& downloadText) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return;
  struct Pair {
    uint16_t code;
    uint16_t original;
  };
  std::vector<Pair> pairs;
  std::vector<int32_t> blocks;
  for (uint32_t i = 0; i < downloadText.Length(); ++i) {
    const uint16_t code = downloadText.CodeAt(i);
    const bool seen = std::any_of(pairs.begin(), pairs.end(), [code](const Pair& p) { return p.code == code; });
    // Code 0, repeats in this text and characters already sent are left out. If nothing remains,
    // no block is defined and nothing is written.
    if (code == 0 || seen || handle.Font().HasCharacter(code)) continue;
    // Each pair keeps the code used in the printer's font beside the original one, since the glyph
    // is looked up by the latter.
    pairs.push_back(Pair{code, text.CodeAt(i)});
    if (std::find(blocks.begin(), blocks.end(), code >> 8) == blocks.end()) blocks.push_back(code >> 8);
  }
  const int32_t fontId = PsFontId(handle);
  std::vector<uint8_t> batch;
  std::vector<uint16_t> batched;
  const auto flush = [&]() {
    // An empty batch writes nothing, which covers a block whose glyphs all lacked outlines.
    if (batch.empty()) return;
    FlushCharStringBatch(batch);
    // A glyph counts as sent once its charstring is out.
    for (uint16_t code : batched) {
      handle.Font().AddCharacter(code);
      handle.Font().AddToValue2(1);
    }
    batched.clear();
  };
  for (int32_t block : blocks) {
    DefineType1Block(font, handle, block);
    for (const Pair& pair : pairs) {
      if ((pair.code >> 8) != block) continue;
      std::vector<uint8_t> outline;
      // The index comes from the original code and the original text's encoding; the recoded value
      // need not mean anything to the font source.
      const uint16_t glyph = source->GlyphIndex(pair.original, text.Encoding());
      const std::optional<std::vector<uint8_t>> charString =
          source->GlyphOutline(glyph, outline) == 0 ? std::nullopt : psfont::CharStringOf(outline);
      // A glyph without a usable outline is not marked as sent, so it is tried again the next time
      // a text needs it.
      if (!charString) continue;
      if (batch.empty()) {
        // The lead bytes start a new encrypted section, and the text after them opens the
        // dictionaries of this block's font. Both are needed once per batch.
        batch.assign(std::begin(psfont::kLeadBytes), std::end(psfont::kLeadBytes));
        const std::string open =
            PsFormat("/DDL%03d%03d ", fontId, block) + "findfont dup /Private get begin /CharStrings get begin";
        batch.insert(batch.end(), open.begin(), open.end());
      }
      const std::vector<uint8_t> entry = psfont::CharStringEntry(pair.code, *charString);
      batch.insert(batch.end(), entry.begin(), entry.end());
      batched.push_back(pair.code);
      if (batch.size() > kPsCharStringBatchLimit) flush();
    }
    // The batch was opened for this block's font, so it must go out before the next block starts;
    // otherwise later glyphs would land in the wrong font.
    flush();
  }
}
