// The PCL 5 writer's soft fonts: creating and registering them, sending their headers and
// characters, label font pages, and taking fonts off the printer by id.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/values/GDataBlock.h"
#include "writers/pclxl/fonts/XLFontData.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/fonts/text/GScaledFont.h"
#include "writers/fonts/text/GTextString.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"
#include "writers/pcl5/fonts/Pcl5SoftFontData.h"

namespace {

// The encoding that goes with code 0x20 when DownloadTrueTypeHeader looks up the width of the
// space.
constexpr int32_t kPcl5FontsSpaceEncoding = 16;
// Not the code of a character in a text: glyph 0 and the components of composite glyphs are sent
// under it.
constexpr uint16_t kPcl5FontsDefaultGlyphCode = 0xFFFF;
// Added to a glyph index before it goes into the font's character record, which also holds plain
// codes. Glyph 5 is recorded as 0x10005, beyond the 16-bit range, so it can never be taken for
// code 5.
constexpr uint32_t kPcl5FontsGlyphMark = 0x10000;
constexpr uint32_t kPcl5FontsBitmapCapacityLimit = 1024;
constexpr uint32_t kPcl5FontsBitmapDescriptorBytes = 16;
// An estimate used only to make room before characters are sent; the size recorded afterwards is
// the number of record bytes sent.
constexpr uint32_t kPcl5FontsTrueTypeBytesPerCharacter = 250;
constexpr int32_t kPcl5FontsComponentDepth = 8;
constexpr int32_t kPcl5FontsFarEastSelector = 17;

// Pairs the tag a table carries in the segment with the index that reads it from the font file.
struct Pcl5FontsTableSpec {
  const char* tag;
  uint16_t index;
};
// The tables of the segment in its directory order.
constexpr Pcl5FontsTableSpec kPcl5FontsSegmentTables[] = {
    {"cvt ", ttf::kCvt},  {"fpgm", ttf::kFpgm}, {"gdir", ttf::kGdir}, {"head", ttf::kHead}, {"hhea", ttf::kHhea},
    {"hmtx", ttf::kHmtx}, {"maxp", ttf::kMaxp}, {"prep", ttf::kPrep}, {"vmtx", ttf::kVmtx}, {"vhea", ttf::kVhea}};

// Copies one table out of the font file. A missing file, a zero length or a block without data all
// give an empty vector, so callers test only for emptiness. The copy takes the smaller of the
// reported length and the block's size and so never reads past the block.
std::vector<uint8_t> Pcl5FontsTable(GFontSource& source, uint16_t index) {
  GTTFontFile* file = source.FontFile();
  std::unique_ptr<GDataBlock> block;
  const uint32_t length = file == nullptr ? 0 : file->GetTable(0, index, 1, block);
  if (length == 0 || block == nullptr || block->Data() == nullptr) return {};
  return std::vector<uint8_t>(block->Data(), block->Data() + std::min(length, block->Size()));
}

// Follows the same rules as Pcl5FontsTable. An empty result is no error for DownloadTrueTypeGlyph,
// which still sends a record for the glyph.
std::vector<uint8_t> Pcl5FontsGlyphData(GFontSource& source, uint16_t glyph) {
  std::unique_ptr<GDataBlock> block;
  const uint32_t length = source.GlyphData(glyph, block);
  if (length == 0 || block == nullptr || block->Data() == nullptr) return {};
  return std::vector<uint8_t>(block->Data(), block->Data() + std::min(length, block->Size()));
}

std::string Pcl5FontsName(const OLCString& name) { return std::string(name.Data(), name.Length()); }

// The codes of a text not yet in the font, each once.
std::vector<uint16_t> Pcl5FontsNewCodes(const GDownloadedFont& font, const GTextString& codes) {
  // Repeats are dropped because the callers compare the number of new codes with the font's
  // remaining capacity. For codes A, B, A with B already in the font, the result is A alone. The
  // order is that of first appearance.
  std::set<uint16_t> seen;
  std::vector<uint16_t> fresh;
  for (uint32_t i = 0; i < codes.Length(); ++i) {
    const uint16_t code = codes.CodeAt(i);
    if (!font.HasCharacter(code) && seen.insert(code).second) fresh.push_back(code);
  }
  return fresh;
}

}  // namespace

void GPcl5e::MakeFontWorkingObjects() {
  fontList_ = std::make_unique<GPcl5DownloadedFontList>();
  mapper_ = std::make_unique<GPcl5CharCodeMapper>();
  fontState_ = FontState{};
}

uint16_t GPcl5e::PointSize(int32_t sizeInDots, int32_t yResolution) {
  return pcl5font::PointSize(sizeInDots, yResolution);
}

// Null when the font has no attachment or one of another type, so each caller that works on the
// handle checks it first.
GPcl5FontHandle* GPcl5e::AttachedHandle(const GDownloadableFontProxy& font) {
  return dynamic_cast<GPcl5FontHandle*>(font.Attachment());
}

// Evicts fonts one at a time until enough bytes are free or the list has nothing more to give up.
// It reports nothing back: the callers send their data even when the budget is still short.
void GPcl5e::MakeRoomForFont(uint64_t bytes) {
  while (Budget().FreeBytes() < bytes && fontList_->EvictLeastRecentlyUsed() != 0) {
  }
}

// Sets the id that the font header, character and delete commands after it act on, so it has to go
// out before them.
void GPcl5e::SendCurrentFontId(int32_t fontId) { Send("#1B*c%fA%A0D", {fontId}); }

void GPcl5e::RegisterSoftFont(GDownloadableFontProxy& font, std::unique_ptr<GPcl5FontHandle> handle) {
  fontList_->Add(font.Descriptor(), font.Placement(), std::move(handle));
}

// Makes a handle for the font, sends its header and registers it. TrueType wins when the source
// offers both kinds; without a source, or with neither kind, the result is null and nothing is
// sent. Two handles come out of it: one is attached to the font and returned, its clone belongs to
// the list.
GPcl5FontHandle* GPcl5e::CreateSoftFont(GDownloadableFontProxy& font, int32_t downloadEncoding) {
  GFontSource* source = GFontSource::Of(font.Font());
  const uint8_t flags = source == nullptr ? 0 : source->DownloadFlags();
  const bool trueType = (flags & GFontSource::kTrueTypeDownload) != 0;
  if (!trueType && (flags & GFontSource::kBitmapDownload) == 0) return nullptr;

  auto made = std::make_unique<GPcl5FontHandle>(
      *this, trueType ? GPcl5DownloadedFont::kTrueTypeFont : GPcl5DownloadedFont::kBitmapFont);
  // The running number keeps names apart when descriptors share one: number 12 and a TrueType font
  // named Demo give "12TTDemo".
  const std::string prefix = std::to_string(NextFontName()) + (trueType ? "TT" : "BM");
  made->SetName(OLCString(prefix.c_str()) + font.Descriptor().name);
  made->Font().SetValue3(downloadEncoding);
  std::unique_ptr<GPcl5FontHandle> clone = made->Clone();
  // The attachment has to be in place before the downloads below, since they find the handle
  // through the font and do nothing without one.
  font.SetAttachment(std::move(made));
  GPcl5FontHandle& handle = *clone;
  if (trueType) {
    if (DownloadTrueTypeHeader(font) != 0) {
      DownloadSpecialGlyphs(font);
    } else {
      handle.SetCapacity(0);
      handle.Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
    }
  } else {
    float scaleX = 1.0F;
    float scaleY = 1.0F;
    GetPageScale(scaleX, scaleY);
    DownloadBitmapHeader(GScaledFont(&font, scaleX, scaleY));
  }
  RegisterSoftFont(font, std::move(clone));
  return AttachedHandle(font);
}

// Returns 1 once the header is sent and 0 when it can't be made. Every failing exit comes before
// the first command, so a 0 means that the printer has received nothing.
int32_t GPcl5e::DownloadTrueTypeHeader(GDownloadableFontProxy& font) {
  GPcl5FontHandle* handle = AttachedHandle(font);
  GFontSource* source = GFontSource::Of(font.Font());
  if (handle == nullptr || source == nullptr) return 0;
  pcl5font::TrueTypeHeaderInput input;
  // One entry is added for each table, even an empty one, so positions in input.tables match those
  // in kPcl5FontsSegmentTables. The check of required tables below relies on that. The gdir entry
  // stays empty because glyphs are sent separately, one record each.
  for (const Pcl5FontsTableSpec& spec : kPcl5FontsSegmentTables) {
    input.tables.push_back({spec.tag, spec.index == ttf::kGdir ? std::vector<uint8_t>{}
                                                               : Pcl5FontsTable(*source, spec.index)});
  }
  // Only these four must have data; the other tables may be empty.
  for (uint16_t required : {ttf::kHead, ttf::kHhea, ttf::kHmtx, ttf::kMaxp}) {
    const auto found = std::find_if(std::begin(kPcl5FontsSegmentTables), std::end(kPcl5FontsSegmentTables),
                                    [required](const Pcl5FontsTableSpec& spec) { return spec.index == required; });
    if (input.tables[static_cast<size_t>(found - std::begin(kPcl5FontsSegmentTables))].bytes.empty()) return 0;
  }
  input.universal = CapabilityFlags().universalFontFormats != 0;
  input.weight = font.Descriptor().weight;
  // Only the low byte of the id fits here: id 0x1234 gives 0x34.
  input.typefaceLow = static_cast<uint8_t>(handle->FontId() & 0xFF);
  input.name = Pcl5FontsName(font.Descriptor().name);
  input.pclt = Pcl5FontsTable(*source, ttf::kPCLT);
  input.os2 = Pcl5FontsTable(*source, ttf::kOS2);
  uint16_t advance = 0;
  int16_t bearing = 0;
  if (source->GetHMetrics(source->GlyphIndex(0x20, kPcl5FontsSpaceEncoding), advance, bearing) != 0) {
    input.spaceAdvance = advance;
  }
  const std::vector<uint8_t> block = pcl5font::MakeTrueTypeHeader(input);
  if (block.empty()) return 0;

  const auto length = static_cast<uint32_t>(block.size());
  // Room is asked for two copies of the header, and the two AddSize calls below record the same
  // two. A header of 1000 bytes asks for 2006 and records 2000.
  MakeRoomForFont(2ull * length + 6);
  EnterPclMode(0, false);
  SendCurrentFontId(handle->FontId());
  // The printer takes exactly this many of the following bytes as binary data, so the count must
  // match the block and nothing may be sent in between.
  Send("#1B)s%fA%A0W", {static_cast<int32_t>(length)});
  SendRaw(block.data(), block.size());
  handle->Font().AddSize(length);
  handle->Font().AddSize(length);
  handle->Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
  return 1;
}

// Must follow a successful DownloadTrueTypeHeader, as it does in both callers: the font id that
// the header sent is still current, and the second part below doesn't send it again.
void GPcl5e::DownloadSpecialGlyphs(GDownloadableFontProxy& font) {
  GPcl5FontHandle* handle = AttachedHandle(font);
  GFontSource* source = GFontSource::Of(font.Font());
  if (handle == nullptr || source == nullptr) return;
  uint32_t sent = 0;
  if (CapabilityFlags().universalFontFormats != 0) {
    SendCurrentFontId(handle->FontId());
    handle->Font().AddCharacter(kPcl5FontsDefaultGlyphCode);
    // Glyph 0, the font's missing-character glyph, goes under the default code.
    // DownloadTrueTypeCharacters counts on this when it leaves out characters that have no glyph.
    sent += DownloadTrueTypeGlyph(font, *handle, 0, kPcl5FontsDefaultGlyphCode);
  }
  if (font.Descriptor().glyphSelector == kPcl5FontsFarEastSelector) {
    // The half-width katakana middle dot, which the printer asks for by its own code.
    const int32_t encoding = handle->Encoding();
    uint16_t code = 0;
    int32_t codeEncoding = 0;
    // 165 and 0xFF65 are the same character in Shift JIS and in Unicode. With other encodings
    // codeEncoding stays 0 and nothing is sent.
    if (encoding == 17 || encoding == 2) {
      code = 165;
      codeEncoding = 17;
    } else if (encoding == 16) {
      code = 0xFF65;
      codeEncoding = 16;
    }
    if (codeEncoding != 0) {
      // Recorded before the glyph is looked up, so a font without this glyph isn't asked for it
      // again while the record stands.
      handle->Font().AddCharacter(code);
      const uint16_t glyph = source->GlyphIndex(code, codeEncoding);
      if (glyph != 0) {
        EnterPclMode(0, false);
        sent += DownloadTrueTypeGlyph(font, *handle, glyph, code);
        handle->Font().AddToValue2(1);
      }
    }
  }
  if (sent != 0) handle->Font().AddSize(sent);
}

// The character code goes first, then the data it applies to. The result is the length of the
// record without the escape sequences around it.
uint32_t GPcl5e::SendTrueTypeRecord(uint16_t glyph, uint16_t code, std::span<const uint8_t> data) {
  const std::vector<uint8_t> record = pcl5font::TrueTypeCharacterRecord(glyph, data);
  Send("#1B*c%fA%A0E", {code});
  Send("#1B(s%fA%A0W", {static_cast<int32_t>(record.size())});
  SendRaw(record.data(), record.size());
  return static_cast<uint32_t>(record.size());
}

// Sends a glyph and then its components, and returns the bytes sent. It doesn't add them to the
// font's size: the callers do that, once for all their glyphs.
uint32_t GPcl5e::DownloadTrueTypeGlyph(GDownloadableFontProxy& font, GPcl5FontHandle& handle, uint16_t glyph,
                                       uint16_t code) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return 0;
  // Marked before the components are walked, so a component that refers back to this glyph is
  // skipped.
  handle.Font().AddCharacter(glyph + kPcl5FontsGlyphMark);
  const std::vector<uint8_t> data = Pcl5FontsGlyphData(*source, glyph);
  uint32_t sent = SendTrueTypeRecord(glyph, code, data);
  // The components of a composite glyph go under the default code, nested ones too (to a
  // bounded depth, so that a font whose glyphs refer to each other cannot loop).
  std::vector<std::pair<uint16_t, int32_t>> pending;
  for (uint16_t component : xlfont::ComponentGlyphs(data)) pending.emplace_back(component, 1);
  std::set<uint16_t> sentComponents;
  while (!pending.empty()) {
    const auto [component, depth] = pending.back();
    pending.pop_back();
    // Skips glyphs already sent under a code of their own and components already sent in this
    // call. Components get no mark in the font's record, so a later composite glyph that shares
    // one sends it again.
    if (handle.Font().HasCharacter(component + kPcl5FontsGlyphMark) || !sentComponents.insert(component).second) {
      continue;
    }
    const std::vector<uint8_t> part = Pcl5FontsGlyphData(*source, component);
    sent += SendTrueTypeRecord(component, kPcl5FontsDefaultGlyphCode, part);
    // Direct components have depth 1. Those at depth 8 are still sent, but their own components
    // are not followed.
    if (depth < kPcl5FontsComponentDepth) {
      for (uint16_t nested : xlfont::ComponentGlyphs(part)) pending.emplace_back(nested, depth + 1);
    }
  }
  return sent;
}

// The two strings run in parallel: text finds the glyph, and the code at the same position is what
// the printer will know it by. The shorter one ends the loop.
void GPcl5e::DownloadTrueTypeCharacters(GDownloadableFontProxy& font, const GTextString& text,
                                        const GTextString& codes) {
  GPcl5FontHandle* handle = AttachedHandle(font);
  GFontSource* source = GFontSource::Of(font.Font());
  if (handle == nullptr || source == nullptr) return;
  GDownloadedFont& record = handle->Font();
  std::vector<uint16_t> fresh = Pcl5FontsNewCodes(record, codes);
  if (fresh.empty() || handle->Capacity() == 0) return;
  // With capacity 200 and 195 characters downloaded, 10 new ones don't fit, so the record is freed
  // and the font starts again; 5 would fit exactly. The new codes are then worked out afresh,
  // since characters that were in the font must be sent once more.
  if (handle->Capacity() < static_cast<uint32_t>(handle->Downloaded()) + fresh.size()) {
    record.Free();
    fresh = Pcl5FontsNewCodes(record, codes);
  }
  MakeRoomForFont(static_cast<uint64_t>(fresh.size()) * kPcl5FontsTrueTypeBytesPerCharacter);
  // Size 0 means that no header is in force, as for a font just freed, and characters need one
  // before them.
  if (record.Size() == 0 && DownloadTrueTypeHeader(font) != 0) DownloadSpecialGlyphs(font);
  const bool universal = CapabilityFlags().universalFontFormats != 0;
  uint32_t sent = 0;
  bool first = true;
  const uint32_t count = std::min<uint32_t>(text.Length(), codes.Length());
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t code = codes.CodeAt(i);
    if (record.HasCharacter(code)) continue;
    record.AddToValue2(1);
    // Recorded at once, so a repeat later in the same text is skipped by the check above.
    record.AddCharacter(code);
    const uint16_t glyph = source->GlyphIndex(text.CodeAt(i), text.Encoding());
    // In the universal format a missing character is counted and recorded but not sent, as glyph 0
    // is already there under the default code. Otherwise glyph 0 is sent under the character's own
    // code.
    if (glyph == 0 && universal) continue;
    // The mode change and font id wait for the first glyph that really goes out, so a text without
    // one sends neither.
    if (first) {
      EnterPclMode(0, false);
      SendCurrentFontId(handle->FontId());
      first = false;
    }
    sent += DownloadTrueTypeGlyph(font, *handle, glyph, code);
  }
  if (sent != 0) record.AddSize(sent);
}

void GPcl5e::DownloadBitmapHeader(const GScaledFont& font) {
  auto* handle = dynamic_cast<GPcl5FontHandle*>(font.Attachment());
  if (handle == nullptr) return;
  // Both ends count: characters 32 to 255 give 224. A last character below the first gives 1,
  // never 0 or a negative range.
  const uint32_t range = static_cast<uint32_t>(std::max<int32_t>(font.LastCharacter() - font.FirstCharacter(), 0)) + 1;
  const uint32_t capacity = std::min(range, kPcl5FontsBitmapCapacityLimit);
  handle->SetCapacity(static_cast<uint16_t>(capacity));
  const uint32_t wide = capacity > 255 ? 1 : 0;
  const uint32_t pages = wide != 0 ? (capacity + 255) / 256 : 1;
  // The overhead is in units of 1024 bytes. With an overhead of 2, capacity 224 gives (2 + 1 + 0)
  // * 1024 + 650 = 3722, and capacity 1024 gives (2 + 4 + 1) * 1024 + 650 = 7818.
  const uint32_t estimate = (Budget().GetFontOverhead() + pages + wide) * 1024 + 650;
  MakeRoomForFont(estimate + 8ull);

  GFontDescriptor scaled;
  font.ScaledDescriptor(scaled);
  pcl5font::BitmapHeaderInput input;
  input.universal = CapabilityFlags().universalFontFormats != 0;
  input.baseline = scaled.ascent;
  input.cellWidth = scaled.cellWidth;
  input.cellHeight = static_cast<int16_t>(scaled.size + scaled.descent);
  input.pointSize = PointSize(scaled.size, scaled.yResolution);
  input.weight = scaled.weight;
  input.typefaceLow = static_cast<uint8_t>(handle->FontId() & 0xFF);
  input.name = Pcl5FontsName(scaled.name);
  input.xResolution = scaled.xResolution;
  input.yResolution = scaled.yResolution;
  const std::vector<uint8_t> block = pcl5font::MakeBitmapHeader(input);

  EnterPclMode(0, false);
  SendCurrentFontId(handle->FontId());
  Send("#1B)s%fA%A0W", {static_cast<int32_t>(block.size())});
  SendRaw(block.data(), block.size());
  handle->Font().AddSize(static_cast<uint32_t>(block.size()));
  // The estimate is recorded on top of the header's own bytes.
  handle->Font().AddSize(estimate);
  handle->Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
}

uint32_t GPcl5e::SendBitmapCharacter(uint16_t code, const GGlyphBox& box, const std::vector<uint8_t>& image) {
  Send("#1B*c%fA%A0E", {code});
  const pcl5font::BitmapGlyph glyph{box.x, box.y, static_cast<uint16_t>(box.width), static_cast<uint16_t>(box.height),
                                    image};
  // A glyph may need several blocks. Each has its own length command, but the code is sent once,
  // before the first.
  for (const std::vector<uint8_t>& block : pcl5font::BitmapCharacterBlocks(glyph)) {
    Send("#1B(s%fA%A0W", {static_cast<int32_t>(block.size())});
    SendRaw(block.data(), block.size());
  }
  // Counts one descriptor and the image, however many blocks were sent.
  return kPcl5FontsBitmapDescriptorBytes + static_cast<uint32_t>(image.size());
}

void GPcl5e::DownloadBitmapCharacters(const GScaledFont& font, const GTextString& text, const GTextString& codes) {
  auto* handle = dynamic_cast<GPcl5FontHandle*>(font.Attachment());
  if (handle == nullptr) return;
  GDownloadedFont& record = handle->Font();
  std::vector<uint16_t> fresh = Pcl5FontsNewCodes(record, codes);
  if (fresh.empty()) return;
  if (handle->Capacity() < static_cast<uint32_t>(handle->Downloaded()) + fresh.size()) {
    record.Free();
    fresh = Pcl5FontsNewCodes(record, codes);
  }
  const int64_t height = std::max<int16_t>(font.ScaledSize(), 0);
  // Estimates a square cell at one bit per dot, dividing first: height 50 gives 50 / 8 * 50 = 300
  // bytes a character.
  MakeRoomForFont(static_cast<uint64_t>(fresh.size()) * static_cast<uint64_t>(height / 8 * height));
  if (record.Size() == 0) DownloadBitmapHeader(font);
  uint32_t sent = 0;
  bool first = true;
  const uint32_t count = std::min<uint32_t>(text.Length(), codes.Length());
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t code = codes.CodeAt(i);
    if (record.HasCharacter(code)) continue;
    record.AddToValue2(1);
    GGlyphBox box;
    std::vector<uint8_t> image;
    // A code without an image is counted but not recorded as a character, so it is looked up again
    // the next time it occurs.
    if (font.GetGlyph(text.CodeAt(i), 0, box, image) == 0) continue;
    if (first) {
      EnterPclMode(0, false);
      SendCurrentFontId(handle->FontId());
      first = false;
    }
    sent += SendBitmapCharacter(code, box, image);
    record.AddCharacter(code);
  }
  if (sent != 0) record.AddSize(sent);
}

// Sends the header under the page font id given by the caller, not the handle's own, while size
// and use stamp go to the handle. Returns the header's bytes, or 0 without a handle.
uint32_t GPcl5e::DownloadLabelFontHeader(const GScaledFont& font, int32_t pageFontId) {
  auto* handle = dynamic_cast<GPcl5FontHandle*>(font.Attachment());
  if (handle == nullptr) return 0;
  const uint32_t overhead = static_cast<uint32_t>(Budget().GetFontOverhead()) * 1024;
  MakeRoomForFont(overhead + 1682ull);
  GFontDescriptor scaled;
  font.ScaledDescriptor(scaled);
  pcl5font::BitmapHeaderInput input;
  input.baseline = scaled.ascent;
  input.cellWidth = scaled.cellWidth;
  input.cellHeight = static_cast<int16_t>(scaled.size + scaled.descent);
  input.pointSize = PointSize(scaled.size, scaled.yResolution);
  input.weight = scaled.weight;
  input.name = Pcl5FontsName(scaled.name);
  input.xResolution = scaled.xResolution;
  input.yResolution = scaled.yResolution;
  const std::vector<uint8_t> block = pcl5font::MakeLabelFontHeader(input);
  EnterPclMode(0, false);
  SendCurrentFontId(pageFontId);
  Send("#1B)s%fA%A0W", {static_cast<int32_t>(block.size())});
  SendRaw(block.data(), block.size());
  handle->Font().AddSize(static_cast<uint32_t>(block.size()));
  handle->Font().AddSize(overhead + 1674);
  handle->Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
  return static_cast<uint32_t>(block.size());
}

uint32_t GPcl5e::DownloadLabelGlyph(const GScaledFont& font, uint16_t glyphCode, uint16_t labelCode,
                                    int32_t pageFontId) {
  auto* handle = dynamic_cast<GPcl5FontHandle*>(font.Attachment());
  if (handle == nullptr) return 0;
  EnterPclMode(0, false);
  SendCurrentFontId(pageFontId);
  GGlyphBox box;
  std::vector<uint8_t> image;
  const uint32_t imageBytes = font.GetGlyph(glyphCode, 0, box, image);
  handle->Font().AddToValue2(1);
  if (imageBytes == 0) return 0;
  // The printer gets the low byte only, while the font's record keeps the whole code: 0x0141 is
  // sent as 0x41.
  const uint32_t sent = SendBitmapCharacter(labelCode & 0xFF, box, image);
  handle->Font().AddCharacter(labelCode);
  handle->Font().AddSize(sent);
  return sent;
}

void GPcl5e::RemoveFontById(int32_t fontId) {
  EnterPclMode(0, false);
  // The lower-case d joins two commands in one sequence: the first sets the font id, and 2F
  // deletes the font with that id.
  Send("#1B*c%fA%A0d2F", {fontId});
  // Forgets the current font if it is the one removed, so the state no longer names a font the
  // printer has lost.
  if (fontState_.fontId == fontId) {
    fontState_.fontName = OLCString("No Font");
    fontState_.fontId = 0;
  }
  // Cleared whichever font was removed, so no remembered selection outlives the command.
  fontState_.selectedFontId = -1;
}
