// Whole-font and Type 42 downloads of the PostScript writer: the download-face command
// (a Type 42 font with every glyph, or a Type 3 font of all 256 glyph images), Type 42
// blocks built from the font's TrueType tables with their glyph data sent while text is
// drawn, and the removal of a font's blocks when it is evicted.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/values/GDataBlock.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/fonts/text/GDownloadFace.h"
#include "writers/fonts/text/GTextCodeConverter.h"
#include "writers/fonts/text/GTextString.h"
#include "writers/postscript/GPostScript.h"
#include "writers/postscript/PSTexts.h"
#include "writers/postscript/fonts/GPSDownloadedFontList.h"
#include "writers/postscript/fonts/GPSFontHandle.h"
#include "writers/postscript/fonts/PSDownloadMap.h"
#include "writers/postscript/fonts/PSType1.h"
#include "writers/postscript/fonts/PSType42Font.h"

namespace {

// The longest glyph data sent as one string. Longer data is cut into the pieces of the layout,
// since a PostScript string holds at most 65535 bytes.
constexpr uint32_t kPsSingleGlyfString = 65534;
constexpr uint32_t kPsMostFirstString = 65535;
constexpr int32_t kPsGlyphNamesPerLine = 10;

// A Type 42 entry records its glyphs per block: each block's font has glyph strings of its
// own, so a glyph sent into one block is still missing from the others.
uint32_t PsfGlyphKey(int32_t block, uint16_t glyph) { return static_cast<uint32_t>(block) << 16 | glyph; }

// The formatted text must fit the buffer, 255 characters and the terminating zero, because the
// length snprintf reports is used as it stands. A formatting error, reported as a negative length,
// gives an empty string.
std::string PsfFormat(const char* format, auto... values) {
  char text[256];
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<size_t>(std::max(length, 0)));
}

// The entry's name is the one place the numeric id is taken from, so font names, string names and
// the block map agree as long as the name does not change.
int32_t PsfFontId(const GPSFontHandle& handle) {
  return psfont::FontIdFromName(std::string(handle.Name().Data(), handle.Name().Length()));
}

// The reader keeps a reference to the source, which must outlive it. A missing font file or table
// gives empty bytes, and the copy never runs past the block actually delivered, even if the
// reported length is larger.
psfont::TableReader PsfTables(GFontSource& source) {
  return [&source](uint16_t index) {
    std::unique_ptr<GDataBlock> block;
    GTTFontFile* file = source.FontFile();
    const uint32_t length = file == nullptr ? 0 : file->GetTable(0, index, 1, block);
    if (length == 0 || block == nullptr) return psfont::Bytes();
    return psfont::Bytes(block->Data(), block->Data() + std::min<size_t>(length, block->Size()));
  };
}

// The counterpart of PsfTables for single glyphs, with the same lifetime rule and the same empty
// answer when there is no data.
psfont::GlyphReader PsfGlyphs(GFontSource& source) {
  return [&source](uint16_t glyph) {
    std::unique_ptr<GDataBlock> data;
    const uint32_t length = source.GlyphData(glyph, data);
    if (length == 0 || data == nullptr) return psfont::Bytes();
    return psfont::Bytes(data->Data(), data->Data() + std::min<size_t>(length, data->Size()));
  };
}

// Unicode codes need no conversion, so an empty function is returned for them. For other encodings
// the function is always callable, and without a converter it answers 0 for every code.
psfont::CodeConverter PsfToUnicode(const GTextCodeConverter* converter, int32_t encoding) {
  if (encoding == GTextString::kUnicodeEncoding) return {};
  return [converter, encoding](uint16_t code) -> uint16_t {
    return converter == nullptr ? 0 : converter->ToUnicode(encoding, code);
  };
}

}  // namespace

void GPostScript::DeleteFontBlocks(int32_t fontId, int32_t kind) {
  // Without a map no block has been defined in this job, so there is nothing to remove.
  if (!downloadMap_) return;
  for (int32_t block = 0; block < PSDownloadMap::kBlocks; ++block) {
    if (!downloadMap_->IsDefined(fontId, block)) continue;
    switch (kind) {
      case GPSDownloadedFont::kType3Font:
        // The names are built exactly as when the block was defined: font 7, block 2 gives
        // /F007002 and /DDL007002. The doubled percent sign prints as one, which makes the rest of
        // the line a PostScript comment.
        WriteText(PsfFormat("%d %d %d %d DefineNewFont /F%03d%03d /DDL%03d%03d t3mF %%Font Delete \r\n\r\n", fontId,
                            block, 100, 100, fontId, block, fontId, block));
        break;
      case GPSDownloadedFont::kType42Font:
        WriteText(PsfFormat("/F%03d%03d t42newfontname t42mF %%Font Delete \r\n\r\n", fontId, block));
        break;
      default:
        WriteText(PsfFormat("/F%03d%03d /DDL%03d%03d t1mF %%Font Delete \r\n\r\n", fontId, block, fontId, block));
        break;
    }
  }
  // Forgetting the blocks makes IsDefined answer false again, so a later use of the font id
  // defines them anew instead of selecting a font that was removed.
  downloadMap_->Clear(fontId);
}

// Writes the array of strings that carries the font: the first string holds the table directory
// and the tables other than the glyph data, the following ones the glyph data. For a whole font
// the glyph data is sent at once; otherwise strings of the right size are only allocated, and
// DownloadType42Glyphs fills them as text needs them.
void GPostScript::WriteType42Tables(GFontSource& source, GPSFontHandle& handle, int32_t fontId, int32_t block,
                                    bool allGlyphs, const psfont::Type42Layout& layout,
                                    const psfont::Type42Sfnt& sfnt) {
  const psfont::TableReader tables = PsfTables(source);
  const auto total = static_cast<uint32_t>(sfnt.head.size()) + sfnt.glyfPadded;
  // Room is made before the array is opened, as evicting a font writes removal lines that must not
  // land inside the hex data.
  MakePrinterMemory(total);
  PSLIB& out = *output_;
  WriteText(PsfFormat("/fontstring%03d%03d [<", fontId, block) + "\r\n");
  out.ResetHexColumn();
  out.WriteHexContinued(sfnt.head.data(), static_cast<uint32_t>(sfnt.head.size()));
  const bool pieces = sfnt.glyfLength > kPsSingleGlyfString;
  if (allGlyphs) {
    psfont::Bytes glyf = tables(ttf::kGlyf);
    // Pads the data with zeros to the length the font's tables were built for, which also covers a
    // table that came back short.
    glyf.resize(sfnt.glyfPadded, 0);
    if (pieces) {
      WriteText(">\r\n");
      // The cuts come from the layout, and DownloadType42Glyphs addresses the strings by the same
      // pieces, so both must follow the same order.
      for (const psfont::Type42Piece& piece : layout.pieces) {
        WriteText("<\r\n");
        out.ResetHexColumn();
        out.WriteHexContinued(glyf.data() + piece.start, piece.Length());
        WriteText(">\r\n");
      }
      WriteText(" ] def\r\n\r\n");
    } else {
      WriteText(">\r\n<\r\n");
      out.ResetHexColumn();
      out.WriteHexContinued(glyf.data(), static_cast<uint32_t>(glyf.size()));
      WriteText("> ] def\r\n\r\n");
    }
  } else if (pieces) {
    WriteText("> ");
    // One empty string is allocated for each piece, so a glyph's place is known before its data is
    // sent.
    for (const psfont::Type42Piece& piece : layout.pieces) WriteText(PsfFormat("%ld string ", long{piece.Length()}));
    WriteText("] def\r\n\r\n");
  } else {
    WriteText(PsfFormat("> %ld string] def", long{sfnt.glyfPadded}) + "\r\n\r\n");
  }
  // The full size is charged to the font now, even when the glyph data follows later, because the
  // printer allocates the strings at once.
  handle.Font().AddSize(total);
}

// Answers true when the block is usable, whether it was sent now or earlier, and false when there
// is no source, no layout can be built or the tables do not fit. Callers can therefore call it
// before each use.
bool GPostScript::DefineType42Block(GDownloadableFontProxy& font, GPSFontHandle& handle, int32_t block,
                                    bool allGlyphs) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return false;
  // The font set is sent once, ahead of the first block. A whole-font download in a non-zero job
  // mode leaves it out.
  if (type3First_ == 0 && (!allGlyphs || jobMode_ == 0)) SendFontSet(false);
  const int32_t fontId = PsfFontId(handle);
  PSDownloadMap& map = EnsureDownloadMap();
  if (map.IsDefined(fontId, block)) return true;
  const psfont::TableReader tables = PsfTables(*source);
  const std::optional<psfont::Type42Layout> layout = psfont::BuildType42Layout(
      tables, block, allGlyphs, source->TableLength(ttf::kGlyf),
      allGlyphs ? psfont::CodeConverter{} : PsfToUnicode(codeConverter_, font.Descriptor().glyphSelector));
  // The directory and the other tables go in the first string of the font, which holds
  // at most 65535 bytes; a font whose tables do not fit is not sent as Type 42.
  if (!layout) return false;
  const psfont::Type42Sfnt sfnt = psfont::BuildType42Sfnt(tables);
  if (sfnt.head.size() > kPsMostFirstString) return false;
  WriteType42Tables(*source, handle, fontId, block, allGlyphs, *layout, sfnt);
  WriteText(PsfFormat("%d %d initFont\r\n", fontId, block));
  WriteText("25 dict begin\r\n/FontName t42newfontname def\r\n");
  // The count announced must match the names written by the loop below, which skips the same zero
  // entries. Layout glyphs 0, 5, 0, 9 announce 2 and write /G1 5 and /G3 9: the name carries the
  // position in the layout, the number the glyph index.
  const auto named = std::count_if(layout->glyphs.begin(), layout->glyphs.end(),
                                   [](const psfont::Type42Glyph& entry) { return entry.glyph != 0; });
  WriteText(PsfFormat("t42CSB %d t42BBC\r\n", static_cast<int32_t>(named)));
  int32_t onLine = 0;
  for (size_t i = 0; i < layout->glyphs.size(); ++i) {
    if (layout->glyphs[i].glyph == 0) continue;
    WriteText(PsfFormat("/G%d %d ", static_cast<int32_t>(i), layout->glyphs[i].glyph));
    if (++onLine == kPsGlyphNamesPerLine) {
      WriteText("\r\n");
      onLine = 0;
    }
  }
  // Ends a line that is not full: 12 names leave two on the second line, while 20 names have
  // already ended theirs.
  if (onLine != 0) WriteText("\r\n");
  WriteText("t42EBC\r\nType42Encoding\r\n");
  WriteText(PsfFormat("Type42DictBegin fontstring%03d%03d def\r\n", fontId, block));
  WriteText("currentdict dup\r\n/FontName get exch definefont pop end\r\n");
  WriteText(PsfFormat("/F%03d%03d t42newfontname t42mF\r\n", fontId, block));
  // Only a block that went out counts as defined: one that could not be built is tried
  // again, and its text is not shown in a font the printer lacks.
  map.Mark(fontId, block);
  // The offsets have one entry more than there are glyphs, so 5 offsets record glyphs 0 to 3.
  // Adding on the left of the comparison keeps an empty list from wrapping round. Text in this
  // block later finds its glyphs recorded and sends nothing.
  if (allGlyphs) {
    for (size_t glyph = 0; glyph + 1 < layout->offsets.size(); ++glyph) {
      handle.Font().AddCharacter(PsfGlyphKey(block, static_cast<uint16_t>(glyph)));
    }
  }
  handle.Font().SetUseStamp(NextDownloadStamp());
  return true;
}

// Brings the glyphs of one text into the printer before it is shown. For each code it finds the
// block, defines that block if necessary, then writes the glyph and its components into the
// strings allocated by WriteType42Tables.
void GPostScript::DownloadType42Glyphs(GDownloadableFontProxy& font, GPSFontHandle& handle, const GTextString& text) {
  GFontSource* source = GFontSource::Of(font.Font());
  if (source == nullptr) return;
  const int32_t encoding = text.Encoding();
  const int32_t fontId = PsfFontId(handle);
  std::optional<psfont::Type42Layout> layout;
  int32_t layoutBlock = -1;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const uint16_t code = text.CodeAt(i);
    const uint16_t glyph = source->GlyphIndex(code, encoding);
    // A block covers 256 codes, so code 0x0341 belongs to block 3 and code 0x0041 to block 0.
    const int32_t block = code >> 8;
    if (handle.Font().HasCharacter(PsfGlyphKey(block, glyph))) continue;
    // The layout is kept while consecutive codes stay in the same block, which spares rebuilding
    // it for each character.
    if (block != layoutBlock) {
      layout = psfont::BuildType42Layout(PsfTables(*source), block, false, source->TableLength(ttf::kGlyf),
                                         PsfToUnicode(codeConverter_, font.Descriptor().glyphSelector));
      layoutBlock = block;
    }
    if (!DefineType42Block(font, handle, block, false)) continue;
    handle.Font().AddToValue2(1);
    // Glyph-index text names the glyph itself, so its entry is found by glyph; for other encodings
    // it is found by code.
    const psfont::Type42Glyph* entry =
        !layout ? nullptr : encoding == GTextString::kGlyphIndexEncoding ? layout->ByGlyph(glyph) : layout->ByCode(code);
    if (entry == nullptr) continue;
    // A composite TrueType glyph draws other glyphs by reference, so these have to be in the
    // block's strings as well or parts of the character would be missing.
    const std::optional<std::vector<uint16_t>> glyphs = psfont::GlyphWithComponents(entry->glyph, PsfGlyphs(*source));
    if (glyphs) {
      for (uint16_t part : *glyphs) {
        if (part != entry->glyph && handle.Font().HasCharacter(PsfGlyphKey(block, part))) continue;
        std::unique_ptr<GDataBlock> data;
        const uint32_t length = source->GlyphData(part, data);
        const std::optional<psfont::Type42Piece> extent = layout->GlyphExtent(part);
        // A glyph without data, or one with no place in the layout, has nothing to write.
        if (length == 0 || data == nullptr || !extent) continue;
        const std::optional<size_t> piece = layout->PieceOf(*extent);
        if (!piece) continue;
        const size_t pieceIndex = *piece;
        // The smallest of the three lengths is used, so the write neither reads past the data nor
        // runs into the next glyph's place.
        const auto bytes = static_cast<uint32_t>(std::min<size_t>({length, data->Size(), extent->Length()}));
        // String 0 holds the tables, hence the piece index plus one. The offset written after the
        // data counts from the start of the piece: a glyph at 70000 in a piece that starts at
        // 65000 goes to offset 5000.
        WriteText(
            PsfFormat("\r\n fontstring%03d%03d %d get<\r\n", fontId, block, static_cast<int32_t>(pieceIndex + 1)));
        output_->ResetHexColumn();
        output_->WriteHexContinued(data->Data(), bytes);
        WriteText(PsfFormat("> %ld exch putinterval \r\n", long{extent->start - layout->pieces[pieceIndex].start}));
        handle.Font().AddCharacter(PsfGlyphKey(block, part));
      }
    }
    // Recorded even if no data was sent, as for a blank glyph, so that it is not tried again.
    handle.Font().AddCharacter(PsfGlyphKey(block, entry->glyph));
    // The test at the top of the loop asks for the glyph the source gave, which may differ from
    // the layout's, so that one is recorded too.
    handle.Font().AddCharacter(PsfGlyphKey(block, glyph));
  }
}

uint16_t GPostScript::DownloadFace(GDownloadFace* command) {
  GDownloadableFontProxy* font = command == nullptr ? nullptr : command->GetFont();
  GFontSource* source = font == nullptr ? nullptr : GFontSource::Of(font->Font());
  if (source == nullptr) return OutputStatus();
  // The font flag sends every font as a bitmap font, as text does.
  const uint8_t flags = fontFlag_ != 0 ? GFontSource::kBitmapDownload : source->DownloadFlags();
  // Outlines win when the font offers both forms. A font that offers neither is passed over
  // without output.
  if ((flags & GFontSource::kTrueTypeDownload) != 0) DownloadType42Face(*font);
  else if ((flags & GFontSource::kBitmapDownload) != 0) DownloadType3Face(*font);
  return OutputStatus();
}

void GPostScript::DownloadType42Face(GDownloadableFontProxy& font) {
  auto* handle = dynamic_cast<GPSFontHandle*>(font.Attachment());
  // An entry already attached and still loaded is reused; otherwise a new one is made.
  if (handle == nullptr || handle->Font().IsLoaded() == 0) {
    const int32_t encoding = font.Descriptor().glyphSelector;
    // Character sets 1 and 16 to 23 are entered under the download-code encoding, others under
    // their own number: 17 is replaced, 0 stays 0.
    handle = NewEntry(font, GPSDownloadedFont::kType42Font, "TT",
                      encoding == 1 || (encoding >= 16 && encoding <= 23) ? GTextString::kDownloadCodeEncoding
                                                                          : encoding);
  }
  (void)DefineType42Block(font, *handle, 0, true);
}

void GPostScript::DownloadType3Face(GDownloadableFontProxy& font) {
  GFontSource* source = GFontSource::Of(font.Font());
  auto* handle = dynamic_cast<GPSFontHandle*>(font.Attachment());
  if (handle == nullptr || handle->Font().IsLoaded() == 0) {
    const int32_t encoding = font.Descriptor().glyphSelector;
    handle = NewEntry(font, GPSDownloadedFont::kType3Font, "TT",
                      encoding == 1 || (encoding >= 16 && encoding <= 23) ? GTextString::kDownloadCodeEncoding
                                                                          : encoding);
  }
  PSDownloadMap& map = EnsureDownloadMap();
  const GFontDescriptor descriptor = font.Descriptor();
  // Stays 0 unless this call sends the font set, whose size is then counted with this font.
  uint32_t setBytes = 0;
  if (type3First_ == 0 && jobMode_ == 0) {
    SendFontSet(false);
    setBytes = static_cast<uint32_t>(ps::TextBytes(ps::Text::kType3Type42).size());
  }
  const int32_t fontId = PsfFontId(*handle);
  if (!map.IsDefined(fontId, 0)) {
    // All 256 images go into block 0, so it is the only block marked here.
    map.Mark(fontId, 0);
    const std::string line = PsfFormat("%d 0 %d %d DefineNewFont /F%03d000 /DDL%03d000 t3mF \r\n\r\n", fontId,
                                       descriptor.size, descriptor.size, fontId, fontId);
    WriteText(line);
    const uint32_t sent = setBytes + static_cast<uint32_t>(line.size());
    handle->Font().AddSize(sent);
    handle->Font().AddSize(2 * sent);
    handle->Font().SetUseStamp(NextDownloadStamp());
  }
  if (static_cast<uint16_t>(handle->Font().Value1()) < static_cast<uint16_t>(handle->Font().Value2()) + 256u) {
    handle->Free();
  }
  // The counter is wider than a byte, since an 8-bit one would wrap at 255 and never reach the
  // end.
  for (uint16_t code = 0; code < 256; ++code) {
    // Only the search for the image uses the converted code; the glyph is still stored under the
    // plain code from 0 to 255.
    const uint16_t lookup =
        descriptor.glyphSelector == GTextString::kUnicodeEncoding ? psfont::Latin1252ToUnicodeForBitmaps(uint8_t(code)) : code;
    handle->Font().AddToValue2(1);
    handle->Font().AddSize(WriteType3Glyph(*source, fontId, code, lookup, 0, true));
  }
}
