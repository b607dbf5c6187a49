// The PCL 5 writer's font selection: soft fonts by their PCL ids, printer-resident fonts
// by the selection templates of their descriptions, emulated bold and italic, the text
// path of vertical fonts and the label direction of rotated text; finding a resident font
// for a text font, and the answers to the print side's font questions.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/core/MCountedPtrIterator.h"
#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/fonts/text/GScaledFont.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/Pcl5ArcMath.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"
#include "writers/pcl5/fonts/Pcl5FontSelection.h"

namespace {

// Answers to the font questions.
constexpr uint32_t kPcl5SelNotAsText = 128;
constexpr uint32_t kPcl5SelTrueType = 16;
// This is added to kPcl5SelText, so the sums stay distinct: 4 + 28 = 32 for bitmaps alone and 4 +
// 16 + 28 = 48 with TrueType as well. Neither sum shares a bit with kPcl5SelResidentBits, which is
// how later tests recognise a resident answer.
constexpr uint32_t kPcl5SelBitmaps = 28;
constexpr uint32_t kPcl5SelText = 4;
constexpr uint32_t kPcl5SelResidentOnDimm = 72;
constexpr uint32_t kPcl5SelResident = 8;
constexpr uint32_t kPcl5SelResidentBits = 8 | 64;
constexpr uint32_t kPcl5SelPlainText = 32;
constexpr uint32_t kPcl5SelOtherText = 48;

constexpr float kPcl5SelBold = 0.015F;
constexpr float kPcl5SelItalic = 0.31623F;
constexpr int32_t kPcl5SelUnicode = 16;
constexpr int32_t kPcl5SelUnicodeResidentSet = 4;
constexpr int32_t kPcl5SelDiskStorage = 2;
constexpr int32_t kPcl5SelDefaultAverageWidth = 50;
constexpr const char* kPcl5SelSoftFontName = "No Font";

bool Pcl5SelIsFarEast(int32_t encoding) { return encoding >= 17 && encoding <= 23; }
bool Pcl5SelOnDimm(const GDeviceFontDescription& description) {
  return description.StorageCode() >= 4 && description.StorageCode() <= 7;
}
uint32_t Pcl5SelResidentAnswer(const GDeviceFontDescription& description) {
  return Pcl5SelOnDimm(description) ? kPcl5SelResidentOnDimm : kPcl5SelResident;
}
bool Pcl5SelHasSet(const GDeviceFontDescription& description, int32_t set) {
  const std::vector<int32_t>& sets = description.SymbolSets().Items();
  return std::find(sets.begin(), sets.end(), set) != sets.end();
}
// Truncates toward zero and keeps the cast defined: NaN and infinities give 0, and values outside
// the 32-bit range are clamped to plus or minus 2147483647.
int32_t Pcl5SelTruncated(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -2147483647.0, 2147483647.0));
}

}  // namespace

// The text path last sent survives the reset, because SetTextPath compares against it: after a
// vertical font, path 0 must still be recognised as a change.
void GPcl5e::ResetTextState() {
  const uint8_t pathSent = fontState_.textPathSent;
  fontState_ = FontState{};
  fontState_.textPathSent = pathSent;
}

void GPcl5e::EndDocumentFonts() {
  fontList_->FreeAll();
  fontState_ = FontState{};
}

// The size counts dots: 75 dots at 600 per inch are 0.125 inch, or 900 hundredths of a point at
// scale 1. A resolution of zero or less gives 0 and avoids the division.
int32_t GPcl5e::HundredthsOfPoint(const GFontDescriptor& descriptor, float scaleY) {
  if (descriptor.yResolution <= 0) return 0;
  return Pcl5SelTruncated(static_cast<double>(descriptor.size) / descriptor.yResolution * scaleY * 7200.0);
}

// Returns true when anything differs from the recorded selection, and then stores everything but
// the angle. The angle is compared in whole degrees and recorded by SetTextAngle, which callers
// must run afterwards.
bool GPcl5e::RecordSelection(const OLCString& name, int32_t fontId, float size, uint16_t symbolSet, int16_t path,
                             int32_t angle) {
  FontState& state = fontState_;
  if (state.fontName == name && state.fontId == fontId && state.size == size && state.symbolSet == symbolSet &&
      state.textPath == path && static_cast<int32_t>(state.labelAngle) == angle) {
    return false;
  }
  state.fontName = name;
  state.fontId = fontId;
  state.size = size;
  state.symbolSet = symbolSet;
  state.textPath = path;
  return true;
}

// A negative id means that no soft font is selected, as SelectDeviceFont leaves it, so the early
// return applies only to ids from 0 up.
void GPcl5e::SelectFontId(int32_t fontId) {
  if (fontId == fontState_.selectedFontId && fontState_.selectedFontId >= 0) return;
  Send("#1B(%fA%A0X", {fontId});
  fontState_.selectedFontId = fontId;
}

void GPcl5e::SetTextPath(int16_t path) {
  if (static_cast<uint8_t>(path) == fontState_.textPathSent) return;
  Send("#1B&c%fA%A0T", {path});
  fontState_.textPathSent = static_cast<uint8_t>(path);
}

// DI takes a direction as run and rise, so only their ratio counts and dividing both by 4 keeps
// the angle. For angle 0, DI without parameters restores the default direction and the writer
// returns to PCL; for other angles it stays in vector mode.
void GPcl5e::SetTextAngle(float angle) {
  if (angle == fontState_.labelAngle) return;
  EnterVectorMode(0);
  if (angle != 0.0F) {
    const int32_t tenths = Pcl5SelTruncated(static_cast<double>(angle) * 10.0);
    Send("SB0");
    Send("DI%fA%A0,%fB%A0", {CosineTenths(tenths) / 4, SineTenths(tenths) / 4});
  } else {
    Send("DI");
    EnterPclMode(0, false);
  }
  fontState_.labelAngle = angle;
}

void GPcl5e::SelectBitmapFont(const GScaledFont& font, int32_t encoding) {
  auto* handle = dynamic_cast<GPcl5FontHandle*>(font.Attachment());
  if (handle == nullptr) return;
  FontState& state = fontState_;
  const int32_t fontId = handle->FontId();
  const auto size = static_cast<float>(font.ScaledSize());
  const uint16_t symbolSet = pcl5font::SymbolSetValue(encoding);
  if (fontId != state.fontId || size != state.size || symbolSet != state.symbolSet) {
    state.fontName = OLCString(kPcl5SelSoftFontName);
    state.fontId = fontId;
    state.size = size;
    state.symbolSet = symbolSet;
  }
  EnterPclMode(0, false);
  SelectFontId(fontId);
}

void GPcl5e::SelectTrueTypeFont(const GDownloadableFontProxy& font, int32_t encoding) {
  auto* handle = dynamic_cast<GPcl5FontHandle*>(font.Attachment());
  if (handle == nullptr) return;
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  FontState& state = fontState_;
  const int16_t path = descriptor.metric22 == 1 ? -1 : 0;
  // Bold and italic are emulated only when the request goes beyond the font: a font of weight 400
  // asked for 700 gets bold, one of 700 asked for 400 does not.
  state.boldValue = descriptor.weight < static_cast<uint16_t>(placement.requestedWeight) ? kPcl5SelBold : 0.0F;
  state.italicValue = descriptor.italic == 0 && placement.italicRequested != 0 ? kPcl5SelItalic : 0.0F;
  // The stored angle is passed back in so that it never counts as a difference, and the result is
  // ignored because the commands below do not depend on it.
  const int32_t fontId = handle->FontId();
  (void)RecordSelection(OLCString(kPcl5SelSoftFontName), fontId, descriptor.size,
                        pcl5font::SymbolSetValue(encoding), path, static_cast<int32_t>(state.labelAngle));
  float scaleX = 1.0F;
  float scaleY = 1.0F;
  GetPageScale(scaleX, scaleY);
  const int32_t height = HundredthsOfPoint(descriptor, scaleY);
  const float angle = placement.angleC.Value();
  // Rotated text is selected in HP-GL/2, by height with SD and by id with FI. No path, bold or
  // italic is sent on this branch; QueryFontSupport refuses rotated text that needs either
  // emulation.
  if (angle != 0.0F) {
    EnterVectorMode(0);
    Send("SD4,%f25 2/A+25/i25*100/%F2", {height});
    Send("FI%fA%A0", {fontId});
  } else {
    EnterPclMode(0, false);
    SendRaw("\x1B(16A", 5);
    // Fixed spacing sends a pitch, the scaled horizontal resolution over the average width: 600 /
    // 50 = 12.00 characters per inch. A zero width becomes 50, which avoids dividing by zero. Both
    // branches round the height to quarter points, so 1210 becomes 12.00.
    if (descriptor.metric14 == 1) {
      const int32_t average = descriptor.metric16 != 0 ? descriptor.metric16 : kPcl5SelDefaultAverageWidth;
      Send("#1B(s0p%fAB/%F2h%f25 2/C+25/i25*100/%F2V",
           {Pcl5SelTruncated(descriptor.xResolution * static_cast<double>(scaleX)), average, height});
    } else {
      Send("#1B(s1p%f25 2/A+25/i25*100/%F2V", {height});
    }
    SetTextPath(path);
    SelectFontId(fontId);
    // The flag remembers emulation left on in the printer, so the off command goes out only for
    // the first upright font after a slanted one. Bold works the same way below, with a heavier
    // command for requests above 700.
    if (state.italicValue != 0.0F) {
      SendRaw("\x1B(s1S", 5);
      state.italicOn = 1;
    } else if (state.italicOn != 0) {
      SendRaw("\x1B(s0S", 5);
      state.italicOn = 0;
    }
    if (state.boldValue != 0.0F) {
      SendRaw(placement.requestedWeight > 700 ? "\x1B(s4B" : "\x1B(s3B", 5);
      state.boldOn = 1;
    } else if (state.boldOn != 0) {
      SendRaw("\x1B(s0B", 5);
      state.boldOn = 0;
    }
  }
  SetTextAngle(angle);
}

std::string GPcl5e::DeviceSelectionTemplate(const GDeviceFontDescription& description) {
  const std::string data(description.Data().Data(), description.Data().Length());
  if (description.StorageCode() != kPcl5SelDiskStorage) return pcl5font::ResidentSelectionTemplate(data);
  // Each &n command counts the data plus one leading byte, D + 1, with the data length put in
  // register D by SelectDeviceFont: 8 bytes of data announce 9. The pitch is 12000 over the
  // rounded height, so a height of 1200 gives 10.00.
  return "#1B(s%f12000 25 2/A+25/i25*/%F2h%f25 2/A+25/i25*100/%F2V#1B&n%fD1+%A0W%0" + data +
         "#1B&n%fD1+%A0W#01" + data + "#1B&n%fD1+%A0W#02" + data;
}

void GPcl5e::SelectDeviceFont(const GDownloadableFontProxy& font, const GDeviceFontDescription& description,
                              int32_t codeSet) {
  // A resident font replaces the soft font selected in the printer, so the next SelectFontId must
  // send its id again, even if it is the same one.
  fontState_.selectedFontId = -1;
  const GFontDescriptor& descriptor = font.Descriptor();
  const std::string selection = DeviceSelectionTemplate(description);
  const uint16_t symbolSet = pcl5font::SymbolSetValue(codeSet == kPcl5SelUnicode ? kPcl5SelUnicodeResidentSet : codeSet);
  // Only scalable fonts take scale, angle and vertical path; the others get neutral values
  // whatever the descriptor and placement ask for.
  const bool scalable = description.Format() == 1;
  const float scaleX = scalable ? descriptor.xScale : 1.0F;
  const float scaleY = scalable ? descriptor.yScale : 1.0F;
  const float angle = scalable ? font.Placement().angleC.Value() : 0.0F;
  const int16_t path = scalable && descriptor.metric22 == 1 ? -1 : 0;
  const bool disk = description.StorageCode() == kPcl5SelDiskStorage;
  if (RecordSelection(OLCString(selection.c_str()), fontState_.fontId, descriptor.size, symbolSet, path,
                      static_cast<int32_t>(angle))) {
    fontState_.scaleX = scaleX;
    fontState_.scaleY = scaleY;
    const bool rotated = angle != 0.0F;
    if (rotated && disk) {
      EnterPclMode(0, false);
      SendRaw("\x1B*c999D", 7);
    } else if (rotated) {
      EnterVectorMode(0);
      const std::string define = "SD1," + std::to_string(symbolSet);
      SendRaw(define.data(), define.size());
    } else {
      EnterPclMode(0, false);
      const std::string command = pcl5font::SymbolSetCommand(symbolSet);
      SendRaw(command.data(), command.size());
    }
    if (rotated) {
      EnterVectorMode(0);
    } else {
      EnterPclMode(0, false);
    }
    const int32_t average = descriptor.metric16 != 0 ? descriptor.metric16 : kPcl5SelDefaultAverageWidth;
    template_.SetRegisters({HundredthsOfPoint(descriptor, scaleY),
                            Pcl5SelTruncated(descriptor.xResolution * static_cast<double>(scaleX)), rotated ? 1 : 0,
                            static_cast<int32_t>(description.Data().Length()), average});
    (void)SendModelTemplate(selection);  // a template the interpreter refuses sends nothing
    // The id 999 sent before the template names the font for FI. The font control command works on
    // the current id, so ESC*c999D has to come first, and FI belongs to HP-GL/2, so vector mode is
    // entered before it.
    if (rotated && disk) {
      EnterPclMode(0, false);
      SendRaw("\x1B*c6F", 5);
      EnterVectorMode(0);
      SendRaw("FI999;", 6);
    }
  }
  // This runs even when the selection was unchanged: RecordSelection compares whole degrees, so a
  // turn from 30.2 to 30.7 is noticed only here.
  SetTextAngle(angle);
}

int32_t GPcl5e::MatchDeviceFont(const GDeviceFontDescription& description, const GFontDescriptor& request) {
  const bool dimm = Pcl5SelOnDimm(description);
  // A Unicode request matches only a font with a storage code from 4 to 7, and that pairing skips
  // the symbol set test below. Other requests need their set in the description's list.
  if (request.glyphSelector == kPcl5SelUnicode && !dimm) return 0;
  if (description.Weight() != static_cast<uint16_t>(request.weight) || description.Italic() != request.italic ||
      description.Name() != request.name) {
    return 0;
  }
  if (!(dimm && request.glyphSelector == kPcl5SelUnicode) && !Pcl5SelHasSet(description, request.glyphSelector)) {
    return 0;
  }
  // A font of any format but 0 fits every size. A format 0 font fits only its own size, with both
  // scales at exactly 1.
  if (description.Format() != 0) return 1;
  return description.FontValue() == request.size && request.xScale == 1.0F && request.yScale == 1.0F ? 1 : 0;
}

const GDeviceFontDescription* GPcl5e::FindResidentDescription(const GFontDescriptor& descriptor,
                                                              const GDeviceFontList** listOut) {
  GDeviceFontListComposite* lists = GetDeviceFontList();
  if (lists == nullptr) return nullptr;
  std::unique_ptr<MCountedPtrIterator> each(lists->NewIterator());
  while (each != nullptr && each->Advance()) {
    const auto* list = dynamic_cast<GDeviceFontList*>(each->Current());
    const GDeviceFontDescription* found = nullptr;
    const auto matches = [](const GDeviceFontDescription* description, void* user) -> int {
      return description != nullptr && MatchDeviceFont(*description, *static_cast<const GFontDescriptor*>(user)) != 0
                 ? 1
                 : 0;
    };
    if (list != nullptr &&
        list->FindFirst(matches, const_cast<void*>(static_cast<const void*>(&descriptor)), found) && found != nullptr) {
      if (listOut != nullptr) *listOut = list;
      return found;
    }
  }
  return nullptr;
}

GPcl5FontHandle* GPcl5e::FindResidentFont(GDownloadableFontProxy& font) {
  if ((font.Placement().flags & GFontPlacement::kNoResidentFont) != 0) return nullptr;
  const GDeviceFontDescription* description = FindResidentDescription(font.Descriptor(), nullptr);
  if (description == nullptr) return nullptr;
  auto handle = std::make_unique<GPcl5FontHandle>(*this, GPcl5DownloadedFont::kResidentFont);
  handle->SetDescription(description);
  handle->SetName(description->Name());
  const GFontDescriptor& descriptor = font.Descriptor();
  // The charge is the overhead plus 1 KiB per page of 256 characters, and 1 KiB more for a wide
  // font: characters 0 to 1023 give 4 pages and add 5 KiB, 32 to 126 add 1. An inverted range
  // counts as 0.
  const int32_t range = std::max<int32_t>(descriptor.lastCharacter - descriptor.firstCharacter, 0);
  const bool wide = range + 1 > 255;
  const uint32_t pages = wide ? static_cast<uint32_t>(range / 256 + 1) : 1;
  handle->Font().AddSize((Budget().GetFontOverhead() + pages + (wide ? 1 : 0)) * 1024);
  // The clone must be made before the move empties handle. The font takes the original and the
  // list the clone, and the result is read back from the font because handle no longer holds it.
  std::unique_ptr<GPcl5FontHandle> clone = handle->Clone();
  font.SetAttachment(std::move(handle));
  fontList_->Add(font.Descriptor(), font.Placement(), std::move(clone));
  return dynamic_cast<GPcl5FontHandle*>(font.Attachment());
}

uint32_t GPcl5e::QueryFontSupport(const GDownloadableFontProxy& font) {
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  const bool universal = CapabilityFlags().universalFontFormats != 0;
  const bool emboldened = static_cast<uint16_t>(placement.requestedWeight) > static_cast<uint16_t>(descriptor.weight);
  if (!universal && (Pcl5SelIsFarEast(descriptor.glyphSelector) || emboldened ||
                     (descriptor.italic == 0 && placement.italicRequested == 1))) {
    return kPcl5SelNotAsText;
  }
  if (placement.angleC.Value() != 0.0F && (placement.italicRequested == 1 || emboldened)) return kPcl5SelNotAsText;
  GFontSource* source = GFontSource::Of(font.Font());
  const uint8_t flags = source == nullptr ? 0 : source->DownloadFlags();
  uint32_t answer = kPcl5SelText;
  if ((flags & GFontSource::kTrueTypeDownload) != 0) answer += kPcl5SelTrueType;
  if ((flags & GFontSource::kBitmapDownload) != 0) {
    answer += kPcl5SelBitmaps;
    MarkDeviceFontsUsed();
    if (const GDeviceFontDescription* description = FindResidentDescription(descriptor, nullptr)) {
      answer = Pcl5SelResidentAnswer(*description);
    }
  }
  if (!universal && descriptor.lastCharacter > 255 && (answer & kPcl5SelResidentBits) == 0) return kPcl5SelNotAsText;
  return answer;
}

uint32_t GPcl5e::FindDeviceFont(const GDownloadableFontProxy& font, int32_t textKind, int32_t codeKind,
                                int32_t italicWanted, int32_t weightWanted, DeviceFontAnswer& answer) {
  // The answer is cleared before the first return, so a refusal never leaves an earlier
  // description or name in it.
  answer = DeviceFontAnswer();
  const GFontDescriptor& descriptor = font.Descriptor();
  const bool universal = CapabilityFlags().universalFontFormats != 0;
  if ((!universal && Pcl5SelIsFarEast(descriptor.glyphSelector)) ||
      static_cast<int64_t>(descriptor.weight) < weightWanted || (italicWanted != 0 && descriptor.italic == 0)) {
    return kPcl5SelNotAsText;
  }
  if (textKind != 0 && textKind != 1 && textKind != 2) return kPcl5SelText;
  uint32_t result = textKind == 0 ? kPcl5SelPlainText : kPcl5SelOtherText;
  MarkDeviceFontsUsed();
  // MatchDeviceFont wants weight and italic to be equal, so the copy carries the wanted values: a
  // descriptor of weight 700 asked for 400 finds the resident font of 400.
  GFontDescriptor wanted = descriptor;
  wanted.weight = static_cast<uint32_t>(weightWanted);
  wanted.italic = italicWanted;
  const GDeviceFontList* list = nullptr;
  if (const GDeviceFontDescription* description = FindResidentDescription(wanted, &list)) {
    answer.description = description;
    result = Pcl5SelResidentAnswer(*description);
    // Only code kinds 0 and 1 can yield a name, and kind 0 also needs a nonzero ExtraValue. list
    // was set together with description, so it is not null here.
    const char* name = nullptr;
    if (codeKind == 0 && description->ExtraValue() != 0) name = list->NameForCode(description->ExtraValue());
    if (codeKind == 1) name = list->NameForAltCode(static_cast<uint32_t>(descriptor.glyphSelector));
    if (name != nullptr) answer.name = OLCString(name);
  }
  if (!universal && descriptor.lastCharacter >= 256 && (result & kPcl5SelResidentBits) == 0) return kPcl5SelNotAsText;
  return result;
}
