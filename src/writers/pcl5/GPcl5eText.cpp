// The PCL 5 writer's text: choosing the font (a resident font, a downloaded TrueType or
// bitmap font), downloading what the text needs, selecting it and writing the characters
// in PCL, one run or one character at a time; characters that cross the clip box, and
// rotated text, as vector-language labels, which the printer clips; texts an 8-bit
// printer cannot carry through label fonts built from glyph bitmaps.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "model/graphics/GClip.h"
#include "model/attributes/AttributeIds.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/fonts/text/GScaledFont.h"
#include "writers/fonts/text/GTextEscapements.h"
#include "writers/fonts/text/GTextString.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"
#include "writers/pcl5/fonts/Pcl5FontSelection.h"

namespace {

constexpr int32_t kPcl5TextGlyphIndexes = 1;
constexpr int32_t kPcl5TextDownloadCodes = 2;
constexpr int32_t kPcl5TextSymbolEncoding = 3;
constexpr int32_t kPcl5TextUnicode = 16;
constexpr int32_t kPcl5TextPrinterClipped = 7;
constexpr size_t kPcl5TextBufferLimit = 95;
constexpr size_t kPcl5TextRunBytes = 126;
constexpr uint8_t kPcl5TextTerminator = 0x03;
constexpr int32_t kPcl5TextLabelBits = 1 | 4 | 8;  // source transparency, logical operation, window

int16_t Pcl5TextClamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

// One text as the writing loops see it: the codes sent and the source codes they came
// from, each character's page position and class, and the font's facts.
struct GPcl5e::TextRun {
  // Font, handle, scaled font and strings are borrowed from the drawing method, so a run must not
  // outlive that call.
  GDownloadableFontProxy* font = nullptr;
  GPcl5FontHandle* handle = nullptr;
  const GScaledFont* scaled = nullptr;
  const GTextString* written = nullptr;
  const GTextString* source = nullptr;
  // True when the text went out in its own encoding, without conversion. It decides the parsing
  // mode in WriteCharacters.
  bool unchanged = true;
  // Starts as the graphic's wish to be sent in one piece and is withdrawn when the text's end
  // passes the clip box.
  bool perRun = false;
  std::vector<int32_t> x;
  std::vector<int32_t> y;
  // 0 is written as PCL text, 1 as a vector label that the printer clips, and 2 is left out.
  std::vector<int32_t> classes;
  std::vector<uint16_t> codes;
  bool hasXAdvances = false;
  bool hasYAdvances = false;
};

// Glyph indexes and the encodings 16 to 23 are replaced by the writer's own download codes, so 16
// becomes 2. Others, such as 3, stay as they are.
int32_t GPcl5e::DownloadEncoding(int32_t encoding) {
  return encoding == kPcl5TextGlyphIndexes || (encoding >= 16 && encoding <= 23) ? kPcl5TextDownloadCodes : encoding;
}

// Asked for printers without universal font formats. Label text is needed when a downloadable font
// has codes that do not fit in one byte, or when the weight or slant asked for goes beyond what
// the font itself has.
bool GPcl5e::NeedsLabelText(const GDownloadableFontProxy& font) const {
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  return (descriptor.lastCharacter > 255 && (placement.flags & GFontPlacement::kNoDownload) == 0) ||
         static_cast<uint16_t>(placement.requestedWeight) > static_cast<uint16_t>(descriptor.weight) ||
         (placement.italicRequested != 0 && descriptor.italic == 0);
}

// Tries the cheapest source first: the handle already attached, one in the font list, a resident
// font, and last a new soft font.
GPcl5FontHandle* GPcl5e::TextHandleFor(GDownloadableFontProxy& font, int32_t textEncoding) {
  if (auto* current = dynamic_cast<GPcl5FontHandle*>(font.Attachment())) {
    // A handle made by another writer, or one whose font is no longer loaded, says nothing about
    // this printer's memory and is dropped below.
    if (&current->Font().Owner() == this && current->Font().IsLoaded() != 0) return current;
  }
  if (font.Attachment() != nullptr) (void)font.TakeAttachment();
  if (auto* found = dynamic_cast<GPcl5FontHandle*>(fontList_->FindFont(font))) {
    // The list keeps its own handle and the font gets a clone, so dropping the attachment later
    // leaves the list intact.
    font.SetAttachment(found->Clone());
    return dynamic_cast<GPcl5FontHandle*>(font.Attachment());
  }
  // Glyph indexes number the glyphs of one particular font, so a resident font could not be
  // expected to read them correctly.
  if (textEncoding != kPcl5TextGlyphIndexes) {
    if (GPcl5FontHandle* resident = FindResidentFont(font)) return resident;
  }
  return CreateSoftFont(font, DownloadEncoding(textEncoding));
}

int32_t GPcl5e::ResidentCodeSet(const GDownloadableFontProxy& font, const GDeviceFontDescription& description,
                                int32_t textEncoding) const {
  const std::vector<int32_t>& sets = description.SymbolSets().Items();
  const int32_t primary = description.PrimarySymbolSet();
  // The text's own encoding is kept if the font lists it, which spares a conversion. Unicode text
  // is also kept when Unicode is the font's primary set.
  if (std::find(sets.begin(), sets.end(), textEncoding) != sets.end() ||
      (textEncoding == kPcl5TextUnicode && primary == kPcl5TextUnicode)) {
    return textEncoding;
  }
  if (textEncoding == kPcl5TextSymbolEncoding && primary >= 53 && primary <= 55) return primary;
  return font.Descriptor().glyphSelector;
}

// Finds the font, converts the codes, downloads and selects what is needed, then places and
// classifies the characters for WriteCharacters. Empty text returns before anything is sent.
uint16_t GPcl5e::DrawText(GTextStringGraphic* graphic) {
  GDownloadableFontProxy* font = graphic == nullptr ? nullptr : graphic->GetFont();
  const GTextString* text = graphic == nullptr ? nullptr : graphic->GetText();
  if (font == nullptr || text == nullptr || text->Length() == 0) return TakeStatus();
  const bool universal = CapabilityFlags().universalFontFormats != 0;
  if (!universal && NeedsLabelText(*font)) return WriteLabelText(graphic);
  GPcl5FontHandle* handle = TextHandleFor(*font, text->Encoding());
  if (handle == nullptr) return TakeStatus();
  std::unique_ptr<GScaledFont> scaled;
  // Bitmap fonts are the kind whose glyphs depend on the page scale. The default branch of the
  // switch below dereferences this pointer, so it must be set for that kind.
  if (handle->Kind() == GPcl5DownloadedFont::kBitmapFont) {
    float scaleX = 1.0F;
    float scaleY = 1.0F;
    GetPageScale(scaleX, scaleY);
    scaled = std::make_unique<GScaledFont>(font, scaleX, scaleY);
  }
  (void)mapper_->SetMode(universal ? 1 : 0);
  std::unique_ptr<GTextString> converted;
  // Converts when the encodings differ; otherwise it returns the original text and leaves
  // converted null, which is how run.unchanged is found later.
  const auto convertTo = [&](int32_t encoding) {
    if (encoding != text->Encoding()) converted = std::make_unique<GTextString>(*text, encoding, mapper_.get(), nullptr);
    return converted != nullptr ? converted.get() : text;
  };
  switch (handle->Kind()) {
    case GPcl5DownloadedFont::kResidentFont: {
      if (handle->Description() == nullptr) return TakeStatus();
      const int32_t codeSet = ResidentCodeSet(*font, *handle->Description(), text->Encoding());
      SelectDeviceFont(*font, *handle->Description(), codeSet);
      (void)convertTo(codeSet);
      break;
    }
    case GPcl5DownloadedFont::kTrueTypeFont: {
      const GTextString* codes = convertTo(handle->Encoding());
      // The characters are downloaded before the font is selected. Source text and converted codes
      // both go along: the first finds the glyph, the second is the code it is stored under.
      DownloadTrueTypeCharacters(*font, *text, *codes);
      SelectTrueTypeFont(*font, handle->Encoding());
      handle->Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
      break;
    }
    default: {
      const GTextString* codes = convertTo(handle->Encoding());
      DownloadBitmapCharacters(*scaled, *text, *codes);
      SelectBitmapFont(*scaled, handle->Encoding());
      handle->Font().SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
      break;
    }
  }
  TextRun run;
  run.font = font;
  run.handle = handle;
  run.scaled = scaled.get();
  run.written = converted != nullptr ? converted.get() : text;
  run.source = text;
  run.unchanged = converted == nullptr;
  run.perRun = graphic->GetPerRunFlag() != 0;
  // Conversion can change the length, so the shorter of the two strings sets the count.
  const uint32_t count = std::min<uint32_t>(run.written->Length(), text->Length());
  const GTextEscapements* escapements = graphic->GetEscapements();
  const GRect box = TextClipBox();
  const bool printerClipped = handle->Kind() == GPcl5DownloadedFont::kResidentFont &&
                              handle->Description()->StorageCode() == kPcl5TextPrinterClipped;
  // Kept in 64 bits so that adding up advances cannot overflow. Clamping applies to each stored
  // position, not to the running sum.
  int64_t x = graphic->Position().x;
  int64_t y = graphic->Position().y;
  for (uint32_t i = 0; i < count; ++i) {
    run.x.push_back(Pcl5TextClamp16(x));
    run.y.push_back(Pcl5TextClamp16(y));
    run.codes.push_back(run.written->CodeAt(i));
    int32_t deviceX = 0;
    int32_t deviceY = 0;
    ToDevicePoint(run.x.back(), run.y.back(), deviceX, deviceY);
    // The cell is looked up by the source code, because the scaled font knows its glyphs by that
    // and not by the converted one.
    run.classes.push_back(
        ClassifyCharacter(CellOf(run, text->CodeAt(i), deviceX, deviceY), box, deviceX, deviceY, printerClipped));
    const int16_t advanceX = escapements == nullptr ? 0 : escapements->XAdvance(i);
    const int16_t advanceY = escapements == nullptr ? 0 : escapements->YAdvance(i);
    // For X it is enough that an advance array exists, for Y an advance must differ from zero.
    // WriteCharacters needs both facts to decide on sending one piece.
    run.hasXAdvances = run.hasXAdvances || (escapements != nullptr && escapements->XAdvances() != nullptr);
    run.hasYAdvances = run.hasYAdvances || advanceY != 0;
    x += advanceX;
    y += advanceY;
  }
  if (run.perRun) {
    int32_t endX = 0;
    int32_t endY = 0;
    ToDevicePoint(Pcl5TextClamp16(x), run.y.empty() ? 0 : run.y.front(), endX, endY);
    // Text sent in one piece is not classified character by character. If it ends at 4900 while
    // the box ends at 4800, it has to go out singly.
    run.perRun = endX <= box.right;
  }
  WriteCharacters(run);
  return TakeStatus();
}

// The paper's printable area in the coordinates of the characters' device points (the
// PCL cursor's: from the logical page's left edge unless edge to edge). The page
// transform has placed the characters on the paper already: the area is the paper's,
// not moved again (which would cut off a page placed low on a sheet of several).
GRect GPcl5e::TextClipBox() {
  // Without media the box starts out as the whole positive coordinate range.
  GRect printable{0, 0, INT16_MAX, INT16_MAX};
  if (currentMedia_ != nullptr) currentMedia_->PrintableRect(printable);
  const int32_t origin = state_.edgeToEdge != 0 ? 0 : LogicalPageLeft();
  GRect box{Pcl5TextClamp16(printable.left - origin), printable.top, Pcl5TextClamp16(printable.right - origin),
            printable.bottom};
  // A printable left edge of 100 with a logical page starting at 150 gives -50. It is raised to 0
  // because the cursor coordinates begin there.
  box.left = std::max<int16_t>(box.left, 0);
  box.top = std::max<int16_t>(box.top, 0);
  MPersistentObject* state = FindState(kGraphicStateId);
  auto* clip = state == nullptr ? nullptr : dynamic_cast<GClip*>(state->FindById(attr::kClip));
  GRect bounds;
  if (clip != nullptr && clip->Bounds(bounds) != 0) {
    // The upper bound is never let below the lower one, as std::clamp requires. A clip beyond the
    // page collapses to an empty box: 5000 to 6000 against a right edge of 4800 gives 4800 to
    // 4800.
    const auto within = [](int16_t v, int16_t low, int16_t high) { return std::clamp(v, low, std::max(low, high)); };
    box = GRect{within(bounds.left, box.left, box.right), within(bounds.top, box.top, box.bottom),
                within(bounds.right, box.left, box.right), within(bounds.bottom, box.top, box.bottom)};
  }
  return box;
}

GPcl5e::CharacterCell GPcl5e::CellOf(const TextRun& run, uint16_t code, int32_t x, int32_t y) const {
  const GFontDescriptor& descriptor = run.font->Descriptor();
  if (run.scaled != nullptr) {
    GGlyphBox glyph;
    std::vector<uint8_t> image;
    // A glyph without extent, such as a space, falls through to the descriptor's cell, so that it
    // still has a box to be classified by.
    if (run.scaled->GetGlyph(code, 0, glyph, image) != 0 && (glyph.width != 0 || glyph.height != 0)) {
      CharacterCell cell{x + glyph.x, y - glyph.y, x + glyph.x + glyph.width, y - glyph.y + glyph.height};
      return cell;
    }
  }
  // The cell hangs from the ascent: with baseline 100, ascent 40 and size 50 it runs from 60 to
  // 110.
  return CharacterCell{x, y - descriptor.ascent, x + descriptor.cellWidth, y - descriptor.ascent + descriptor.size};
}

// Right and bottom edges are exclusive. With a box from 0 to 100, a cell from 90 to 100 is inside
// (0) and one from 95 to 105 crosses (1). One from 100 to 110 with its reference point at 100 is
// outside (2).
int32_t GPcl5e::ClassifyCharacter(const CharacterCell& cell, const GRect& box, int32_t x, int32_t y,
                                  bool clippedByPrinter) {
  const bool overlaps = cell.left < box.right && cell.right > box.left && cell.top < box.bottom && cell.bottom > box.top;
  if (overlaps) {
    const bool inside = cell.left >= box.left && cell.right - 1 < box.right && cell.top >= box.top &&
                        cell.bottom - 1 < box.bottom;
    return inside || clippedByPrinter ? 0 : 1;
  }
  const bool referenceOutside = x < box.left || x >= box.right || y < box.top || y >= box.bottom;
  if (referenceOutside) return 2;
  // The cell misses the box but the reference point is in it, so the character is still handed
  // over, as a label unless the printer clips by itself.
  return clippedByPrinter ? 0 : 1;
}

void GPcl5e::ToDevicePoint(int32_t x, int32_t y, int32_t& deviceX, int32_t& deviceY) {
  const PageTransform transform = GetPageTransform();
  const int32_t origin = state_.edgeToEdge != 0 ? 0 : LogicalPageLeft();
  // The product is cut to whole dots before origin and translation are applied. With x 100, scale
  // 2, origin 150 and translation 30 the result is 80. Y has no logical page offset.
  deviceX = static_cast<int32_t>(static_cast<int64_t>(x * transform.scaleX) - origin + transform.translateX);
  deviceY = static_cast<int32_t>(static_cast<int64_t>(y * transform.scaleY) + transform.translateY);
}

// Labels use page coordinates, not the device points of PCL cursor moves. Edge to edge, the
// printable origin is added: x 300 with origin 50 becomes 350.
int32_t GPcl5e::LabelX(int32_t x) const {
  return state_.edgeToEdge != 0 && currentMedia_ != nullptr ? x + currentMedia_->PrintableOrigin().x : x;
}

void GPcl5e::SendTextBuffer(std::string& buffer) {
  if (!buffer.empty()) SendRaw(buffer.data(), buffer.size());
  buffer.clear();
}

// Codes above 255 take two bytes, high byte first; others take one.
void GPcl5e::WriteTextBytes(const std::vector<uint16_t>& codes, bool transparent) {
  std::string buffer;
  const auto flush = [&] {
    if (buffer.empty()) return;
    if (transparent) {
      // Transparent data prints bytes below 32 as characters instead of obeying them. The count is
      // in bytes, not characters.
      const std::string prefix = "\x1B&p" + std::to_string(buffer.size()) + "X";
      SendRaw(prefix.data(), prefix.size());
    }
    SendTextBuffer(buffer);
  };
  for (uint16_t code : codes) {
    if (code > 255) buffer += static_cast<char>(code >> 8);
    buffer += static_cast<char>(code & 0xFF);
    // Tested after a whole character, so a two-byte code is never split between blocks. A block
    // can therefore reach 127 bytes.
    if (buffer.size() >= kPcl5TextRunBytes) flush();
  }
  flush();
}

void GPcl5e::SelectDeviceFontForLabels(const GDownloadableFontProxy& font, const GDeviceFontDescription& description,
                                       int32_t codeSet) {
  const GFontDescriptor& descriptor = font.Descriptor();
  const std::string selection = DeviceSelectionTemplate(description);
  template_.SetTemplate(selection);
  // A font without this metric gets 50 in its place, so the template does not work with zero.
  const int32_t average = descriptor.metric16 != 0 ? descriptor.metric16 : 50;
  template_.SetRegisters({HundredthsOfPoint(descriptor, 1.0F), descriptor.xResolution, 1,
                          static_cast<int32_t>(description.Data().Length()), average});
  // As large as any template's output, so that a long selection is never cut short.
  std::vector<uint8_t> buffer(GPclTemplate::kMaxOutput);
  const PclTemplateResult result = template_.RunToBuffer(buffer);
  // A failed template sends nothing, leaving the previous label font selected.
  if (result.status != PclTemplateStatus::kOk) return;
  const std::string output(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(result.count));
  // Output that already contains "SD" is in the vector language's form and goes out as it is; a
  // PCL selection is rewritten first.
  const std::string label = output.find("SD") == std::string::npos ? pcl5font::PclSelectionToLabelFont(output) : output;
  (void)codeSet;  // the selection data name the font's own symbol set
  SendRaw(label.data(), label.size());
}

// A resident font is described by its attributes, a downloaded one is named by its id. The closing
// SS makes the font just defined the one labels use.
void GPcl5e::SelectLabelFontFor(const TextRun& run) {
  if (run.handle->Kind() == GPcl5DownloadedFont::kResidentFont) {
    SelectDeviceFontForLabels(*run.font, *run.handle->Description(), run.source->Encoding());
    return;
  }
  Send("FI%fA%A0", {run.handle->FontId()});
  if (run.handle->Kind() == GPcl5DownloadedFont::kTrueTypeFont) {
    float scaleX = 1.0F;
    float scaleY = 1.0F;
    GetPageScale(scaleX, scaleY);
    // A TrueType font is scalable, so its size must be given too, rounded to quarter points: 1240
    // hundredths go out as 12.50.
    Send("SD4,%f25 2/A+25/i25*100/%F2", {HundredthsOfPoint(run.font->Descriptor(), scaleY)});
  }
  SendRaw("SS", 2);
}

void GPcl5e::WriteLabelCharacter(const TextRun& run, uint32_t index, int32_t x, int32_t y) {
  const uint16_t code = run.codes[index];
  const bool wide = run.written->CodeWidth() == 2;
  Send("PU%fA%A0,%fB%A0", {x, y});
  std::string label;
  // Codes above 255 need two-byte label mode, in which the terminator is also two bytes, 0 and
  // then 3. One-byte mode is restored after the label so that later labels are read correctly.
  if (wide && code > 255) {
    label = "LM1LB";
    label += static_cast<char>(code >> 8);
    label += static_cast<char>(code & 0xFF);
    label += '\0';
    label += static_cast<char>(kPcl5TextTerminator);
    label += "LM0";
  } else {
    label = wide ? "LM0LB" : "LB";
    // In a wide text, codes up to 3 are left out of the label, since 3 itself would end it.
    if (!wide || code > 3) label += static_cast<char>(code & 0xFF);
    label += static_cast<char>(kPcl5TextTerminator);
  }
  SendRaw(label.data(), label.size());
}

// Selects no font itself and relies on the selection made before WriteCharacters. Characters
// inside and across the box both go out as labels, because the printer clips in this mode.
void GPcl5e::WriteRotatedLabels(const TextRun& run) {
  const bool wide = run.written->CodeWidth() == 2;
  for (uint32_t i = 0; i < run.codes.size(); ++i) {
    const uint16_t code = run.codes[i];
    if (run.classes[i] == 2 || code <= 3) continue;
    EnterVectorMode(kPcl5TextLabelBits);
    SelectPenFor(paints_.brushKind, kBrushUse);
    Send("PU%fA%A0,%fB%A0", {LabelX(run.x[i]), run.y[i]});
    std::string label = "LB";
    if (wide && code > 255) {
      label = "LM1LB";
      label += static_cast<char>(code >> 8);
      label += static_cast<char>(code & 0xFF);
      label += '\0';
      label += static_cast<char>(kPcl5TextTerminator);
      label += "LM";
    } else {
      label += static_cast<char>(code & 0xFF);
      label += static_cast<char>(kPcl5TextTerminator);
    }
    SendRaw(label.data(), label.size());
  }
}

void GPcl5e::WriteCharacters(const TextRun& run) {
  if (run.codes.empty()) return;
  const GFontDescriptor& descriptor = run.font->Descriptor();
  const int32_t kind = run.handle->Kind();
  const bool universal = CapabilityFlags().universalFontFormats != 0;
  const bool wide = run.written->CodeWidth() == 2;
  if (universal) {
    EnterPclMode(0, false);
    // Two-byte parsing is switched on just for converted wide text in a downloaded font; the other
    // cases are read byte by byte.
    const bool eightBitParsing = !wide || kind == GPcl5DownloadedFont::kResidentFont || run.unchanged;
    SendRaw(eightBitParsing ? "\x1B&t00P" : "\x1B&t38P", 6);
  }
  if (fontState_.labelAngle != 0.0F && kind != GPcl5DownloadedFont::kBitmapFont) {
    WriteRotatedLabels(run);
    return;
  }
  // One cursor move and then the whole text, with the printer doing the advancing. That works only
  // if the text runs along X, its first character is inside the box and DrawText found its end
  // inside too. Bitmap fonts are excluded.
  bool asRun = run.perRun && descriptor.metric14 == 1 && !run.hasYAdvances && descriptor.metric22 == 0 &&
               run.classes[0] == 0 && run.hasXAdvances && kind != GPcl5DownloadedFont::kBitmapFont;
  const bool transparent =
      fontState_.labelAngle == 0.0F && descriptor.metric14 == 1 && run.classes[0] == 0 &&
      std::any_of(run.codes.begin(), run.codes.end(), [](uint16_t code) { return code < 32; });
  std::string buffer;
  bool enterPcl = true;
  bool firstMove = true;
  for (uint32_t i = 0; i < run.codes.size(); ++i) {
    const uint16_t code = run.codes[i];
    if (run.classes[i] == 2) continue;
    if (run.classes[i] == 1) {
      // Text gathered so far belongs to PCL and must leave before the switch, or the vector
      // language would read it as commands.
      SendTextBuffer(buffer);
      EnterVectorMode(kPcl5TextLabelBits);
      if (kind == GPcl5DownloadedFont::kBitmapFont && fontState_.labelAngle != 0.0F) {
        // The direction is set back to horizontal for bitmap fonts, and with the angle changed the
        // rest can no longer go out in one piece.
        SendRaw("DI1,0", 5);
        fontState_.labelAngle = 0.0F;
        asRun = false;
      }
      SelectPenFor(paints_.brushKind, kBrushUse);
      // This label origin matches the way PCL places characters, so labels line up with the text
      // around them.
      SendRaw("LO21", 4);
      SelectLabelFontFor(run);
      WriteLabelCharacter(run, i, LabelX(run.x[i]), run.y[i]);
      // The next PCL character has to restore mode, transparency and pen, which the label has
      // changed.
      enterPcl = true;
      continue;
    }
    int32_t deviceX = 0;
    int32_t deviceY = 0;
    ToDevicePoint(run.x[i], run.y[i], deviceX, deviceY);
    if (deviceX < 0 || deviceY < 0) continue;
    if (enterPcl) {
      SendTextBuffer(buffer);
      EnterPclMode(kLogicalOperationBit, false);
      SetSourceTransparency(1);
      SelectPenFor(paints_.brushKind, kBrushUse);
      enterPcl = false;
    }
    const bool alongX = fontState_.textPath == 0;
    AppendCursorMove(buffer, Pcl5TextClamp16(deviceX), Pcl5TextClamp16(deviceY), firstMove || alongX,
                     firstMove || !alongX);
    firstMove = false;
    if (asRun) {
      SendTextBuffer(buffer);
      // Starts at the current character, and the loop ends after it, so the classes of the later
      // characters are not consulted.
      const std::vector<uint16_t> rest(run.codes.begin() + i, run.codes.end());
      if (wide) {
        WriteTextBytes(rest, transparent);
        break;
      }
      if (transparent) {
        // One byte goes out per code here, so the number of codes is also the byte count.
        const std::string prefix = "\x1B&p" + std::to_string(rest.size()) + "X";
        SendRaw(prefix.data(), prefix.size());
      }
      for (uint16_t each : rest) buffer += static_cast<char>(each & 0xFF);
      SendTextBuffer(buffer);
      break;
    }
    // A control code in a single character is announced as one byte of transparent data, so that
    // it prints.
    if ((wide ? code : (code & 0xFF)) < 32) buffer += "\x1B&p1X";
    if (wide && code > 255) buffer += static_cast<char>(code >> 8);
    buffer += static_cast<char>(code & 0xFF);
    // Cursor moves and characters collect in the buffer in the order they must arrive, so it may
    // be sent at any character boundary.
    if (buffer.size() > kPcl5TextBufferLimit) SendTextBuffer(buffer);
  }
  SendTextBuffer(buffer);
}

void GPcl5e::SelectLabelFont(int32_t pageFontId, float size) {
  // The recorded name matches no real font, so a later ordinary selection does not take this label
  // font for its own.
  fontState_.fontName = OLCString("No Font");
  fontState_.fontId = pageFontId;
  fontState_.size = size;
  fontState_.symbolSet = 2;
  SelectFontId(pageFontId);
}

void GPcl5e::LabelCharacter(int32_t pageFontId, uint16_t code) {
  SendRaw("LO21;", 5);
  const int16_t rotation = state_.rotationSent;
  if (rotation != 0) {
    SendRaw("RO;", 3);
    // Recording 0 matters: it lets SetRotation below see a difference and send the old rotation
    // again after the label.
    state_.rotationSent = 0;
  }
  // SB1 admits bitmap fonts to labels, which FI then needs; the closing SB returns to the default.
  const std::string select = "SB1FI" + std::to_string(pageFontId) + ";LB";
  SendRaw(select.data(), select.size());
  const std::array<char, 3> label{static_cast<char>(code & 0xFF), static_cast<char>(kPcl5TextTerminator), ';'};
  SendRaw(label.data(), label.size());
  SetRotation(rotation);
  SendRaw("SB;", 3);
}

// Serves one-byte printers. Glyphs are drawn as bitmaps and spread over several page fonts, so
// that a code's low byte is enough once the right page font is selected. Glyphs are downloaded as
// the loop meets them.
uint16_t GPcl5e::WriteLabelText(GTextStringGraphic* graphic) {
  GDownloadableFontProxy* font = graphic == nullptr ? nullptr : graphic->GetFont();
  const GTextString* text = graphic == nullptr ? nullptr : graphic->GetText();
  if (font == nullptr || text == nullptr || text->Length() == 0) return TakeStatus();
  (void)mapper_->SetMode(CapabilityFlags().universalFontFormats != 0 ? 1 : 0);
  const GTextString codes(*text, kPcl5TextDownloadCodes, mapper_.get(), nullptr);
  auto* handle = dynamic_cast<GPcl5FontHandle*>(font->Attachment());
  // An attachment from another writer, or one that is no longer loaded, is replaced by a fresh
  // handle.
  if (handle == nullptr || &handle->Font().Owner() != this || handle->Font().IsLoaded() == 0) {
    auto made = std::make_unique<GPcl5FontHandle>(*this, GPcl5DownloadedFont::kBitmapFont);
    made->Font().SetValue3(kPcl5TextDownloadCodes);
    made->SetSplit();
    // Cloned before the move, because made is empty afterwards. The font keeps the original and
    // the list the clone.
    std::unique_ptr<GPcl5FontHandle> clone = made->Clone();
    font->SetAttachment(std::move(made));
    fontList_->Add(font->Descriptor(), font->Placement(), std::move(clone));
    handle = dynamic_cast<GPcl5FontHandle*>(font->Attachment());
  }
  GDownloadedFont& record = handle->Font();
  uint32_t fresh = 0;
  // A character that occurs twice and is not yet downloaded counts twice, so this can exceed the
  // true need.
  for (uint32_t i = 0; i < codes.Length(); ++i) fresh += record.HasCharacter(codes.CodeAt(i)) ? 0 : 1;
  if (handle->Capacity() < static_cast<uint32_t>(handle->Downloaded()) + fresh) {
    // If the new characters do not fit, the record is emptied and the whole text has to be
    // downloaded again, hence the new count.
    record.Free();
    fresh = codes.Length();
  }
  EnterPclMode(kLogicalOperationBit, false);
  SetSourceTransparency(1);
  SelectPenFor(paints_.brushKind, kBrushUse);
  float scaleX = 1.0F;
  float scaleY = 1.0F;
  GetPageScale(scaleX, scaleY);
  const GScaledFont scaled(font, scaleX, scaleY);
  const int64_t height = std::max<int16_t>(scaled.ScaledSize(), 0);
  // Estimates a glyph as a square one-bit image: height 100 gives 100 / 8 * 100 = 1200 bytes, so 5
  // new glyphs ask for 6000.
  MakeRoomForFont(static_cast<uint64_t>(fresh) * static_cast<uint64_t>(height / 8 * height));

  const GTextEscapements* escapements = graphic->GetEscapements();
  const GRect box = TextClipBox();
  // Filled just far enough for CellOf. It has no handle or codes and must not be passed to
  // WriteCharacters.
  TextRun cells;
  cells.font = font;
  cells.scaled = &scaled;
  int64_t x = graphic->Position().x;
  int64_t y = graphic->Position().y;
  const uint32_t count = std::min<uint32_t>(text->Length(), codes.Length());
  for (uint32_t i = 0; i < count; ++i) {
    const int16_t pageX = Pcl5TextClamp16(x);
    const int16_t pageY = Pcl5TextClamp16(y);
    // The advance is added before the tests below can skip the character, so a skipped one still
    // takes up its space.
    x += escapements == nullptr ? 0 : escapements->XAdvance(i);
    y += escapements == nullptr ? 0 : escapements->YAdvance(i);
    const uint16_t glyph = text->CodeAt(i);
    const uint16_t code = codes.CodeAt(i);
    if (code == GPcl5CharCodeMapper::kNoCode) continue;
    int32_t deviceX = 0;
    int32_t deviceY = 0;
    ToDevicePoint(pageX, pageY, deviceX, deviceY);
    const int32_t kind = ClassifyCharacter(CellOf(cells, glyph, deviceX, deviceY), box, deviceX, deviceY, false);
    if (kind == 2) continue;
    const int32_t pageFontId = handle->PageFontId(code);
    if (!record.HasCharacter(code)) {
      // The page font's header must reach the printer before its first glyph, and once is enough
      // for the codes that share the page.
      if (!handle->IsPageHeaderSent(code)) {
        (void)DownloadLabelFontHeader(scaled, pageFontId);
        handle->MarkPageHeaderSent(code);
      }
      (void)DownloadLabelGlyph(scaled, glyph, code, pageFontId);
    }
    if (kind == 1) {
      EnterVectorMode(kPcl5TextLabelBits);
      SelectPenFor(paints_.brushKind, kBrushUse);
      SendRaw("DI", 2);
      fontState_.labelAngle = 0.0F;
      const std::string move = "PU" + std::to_string(LabelX(pageX)) + "," + std::to_string(pageY) + ";";
      SendRaw(move.data(), move.size());
      LabelCharacter(pageFontId, code);
      // The loop expects to be in PCL with transparency and pen set, so the label branch puts that
      // back before going on.
      EnterPclMode(kLogicalOperationBit, false);
      SetSourceTransparency(1);
      SelectPenFor(paints_.brushKind, kBrushUse);
      continue;
    }
    if (deviceX < 0 || deviceY < 0) continue;
    MoveCursor(Pcl5TextClamp16(deviceX), Pcl5TextClamp16(deviceY), true, true);
    SelectLabelFont(pageFontId, static_cast<float>(scaled.ScaledSize()));
    // Tested on the low byte, since that is what is sent: a code of 0x0105 goes out as 5 and needs
    // the transparent prefix.
    if ((code & 0xFF) < 32) SendRaw("\x1B&p1X", 5);
    const char byte = static_cast<char>(code & 0xFF);
    SendRaw(&byte, 1);
  }
  record.SetUseStamp(static_cast<uint32_t>(NextUseStamp()));
  return TakeStatus();
}
